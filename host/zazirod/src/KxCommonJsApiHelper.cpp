#include "zazirod/KxCommonJsApiHelper.h"

#include "zazirod/KxCommonJsApi.h"
#include "zazirod/KxCommonWebWidget.h"
#include "zazirod/KxWebPage.h"

namespace zazirod {

KxCommonJsApiHelper::KxCommonJsApiHelper(QObject* parent) : QObject(parent) {}

void KxCommonJsApiHelper::boardcastCustomMessage(KxCommonJsApi* sender, KxWebViewJSContext& context)
{
  const QVariantMap args = context.args();
  m_messages.append({sender, args});
  if (m_messages.size() > KeptMessages)
    m_messages.removeFirst();
  ++m_messageCount;
  for (KxCommonWebWidget* widget : KxCommonWebWidget::liveWidgets()) {
    if (!sender || widget->jsApi() != sender)
      widget->page()->deliverCustomMessage(args);
  }
}

} // namespace zazirod
