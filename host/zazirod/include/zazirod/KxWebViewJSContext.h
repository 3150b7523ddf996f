#pragma once
// The context of one page call: the values the web view passes (at least "callback"),
// the call's arguments and, once the bridge answers, its synchronous result.

#include <json/value.h>

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class KxWebViewJSContext
{
public:
  KxWebViewJSContext() = default;

  QVariant getValue(const QString& key, const QVariant& defaultValue = QVariant()) const;
  void setValue(const QString& key, const QVariant& value);
  QVariantMap values() const { return m_values; }

  QVariantMap args() const { return m_args; }
  void setArgs(const QVariantMap& args) { m_args = args; }

  // A call that was never answered has no result, which differs from every answer.
  bool hasResult() const { return m_hasResult; }
  Json::Value result() const { return m_result; }
  void setResult(const Json::Value& result);

  // The web view whose page made the call; null for a context built by the add-on.
  QWidget* originWidget() const { return m_originWidget.data(); }
  void setOriginWidget(QWidget* widget) { m_originWidget = widget; }

private:
  QVariantMap m_values;
  QVariantMap m_args;
  bool m_hasResult = false;
  Json::Value m_result;
  QPointer<QWidget> m_originWidget;
};

Q_DECLARE_METATYPE(KxWebViewJSContext)

// Registers the type under its name, "KxWebViewJSContext"; safe to call more than once.
int registerWebViewJSContextType();
