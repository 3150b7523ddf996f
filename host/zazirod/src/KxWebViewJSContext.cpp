#include "zazirod/KxWebViewJSContext.h"

QVariant KxWebViewJSContext::getValue(const QString& key, const QVariant& defaultValue) const
{
  return m_values.value(key, defaultValue);
}

void KxWebViewJSContext::setValue(const QString& key, const QVariant& value)
{
  m_values.insert(key, value);
}

void KxWebViewJSContext::setResult(const Json::Value& result)
{
  m_result = result;
  m_hasResult = true;
}

int registerWebViewJSContextType()
{
  return qRegisterMetaType<KxWebViewJSContext>("KxWebViewJSContext");
}
