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

  // Records the message and hands the call's arguments to the page of every other web view.
  void boardcastCustomMessage(KxCommonJsApi* sender, KxWebViewJSContext& context);
  QList<Message> messages() const { return m_messages; }

private:
  QList<Message> m_messages;
};

} // namespace zazirod
