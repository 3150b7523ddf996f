#pragma once
// Messages one page broadcasts to the pages of the other web views.

#include "KxWebViewJSContext.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace zazirod {

class KxCommonJsApi;

class KxCommonJsApiHelper : public QObject
{
  Q_OBJECT
public:
  explicit KxCommonJsApiHelper(QObject* parent = nullptr);

  struct Message
  {
    QPointer<KxCommonJsApi> sender;
    QVariantMap args;
  };

  // A page broadcasting in a loop must not grow the host: only the latest are kept.
  static constexpr int KeptMessages = 64;

  // Records the message and hands the call's arguments to the page of every other web view.
  void boardcastCustomMessage(KxCommonJsApi* sender, KxWebViewJSContext& context);
  // The latest messages (at most KeptMessages), oldest first.
  QList<Message> messages() const { return m_messages; }
  // Every message broadcast so far, also those no longer kept.
  int messageCount() const { return m_messageCount; }

private:
  QList<Message> m_messages;
  int m_messageCount = 0;
};

} // namespace zazirod
