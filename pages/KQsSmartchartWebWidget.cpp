/*
 * Hosts one analysis page and links it to the application: the page type picks the bridge, and
 * skin changes, paints and load results are passed on. Theme events arrive because the constructor
 * registers the widget with the application. Notices to the bridge go through qobject_cast, so a
 * page without a bridge, or with one of another kind, is skipped.
 */
#include "pages/KQsSmartchartWebWidget.h"

#include "pages/KxQsFieldGraphJsApi.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/SmartchartPageType.h"

#include <qor/KApplication.h>
#include <qor/KxApplication.h>

#include <QEvent>

KQsSmartchartWebWidget::KQsSmartchartWebWidget(QWidget* parent, KxMainWindow* mainWindow, int pageType, int tag)
    : zazirod::KxCommonWebWidget(parent), m_tag(tag), m_pageType(pageType), m_mainWindow(mainWindow)
{
  if (auto* app = qobject_cast<KApplication*>(QCoreApplication::instance()))
    app->addThemeChangeWidget(this);
}

KQsSmartchartWebWidget::~KQsSmartchartWebWidget() = default;

zazirod::KxCommonJsApi* KQsSmartchartWebWidget::createJsApi()
{
  // A bridge that already exists is returned again, so a repeated call does not make a second one.
  if (zazirod::KxCommonJsApi* bridge = jsApi())
    return bridge;
  switch (m_pageType) {
  case FieldListPage: {
    auto* bridge = new KxQsFieldListJsApi(jsApiRunner(), m_mainWindow.data());
    bridge->setOwningWidget(this);
    return bridge;
  }
  case InterpretationPage:
    return new KxQsInterpretationJsApi(jsApiRunner(), m_mainWindow.data());
  case FieldGraphPage:
    return new KxQsFieldGraphJsApi(jsApiRunner(), m_mainWindow.data());
  default:
    return nullptr;
  }
}

int KQsSmartchartWebWidget::pageTag()
{
  return m_tag;
}

void KQsSmartchartWebWidget::onReloadWidget()
{
  reload(url(), QStringLiteral("tavio"));
}

bool KQsSmartchartWebWidget::event(QEvent* event)
{
  if (event->type() == static_cast<QEvent::Type>(KxApplication::ThemeChangeEvent)) {
    if (auto* bridge = qobject_cast<KxQsSmartAnalysisJsApiBase*>(jsApi()))
      bridge->onSkinChanged();
    return true;
  }
  return zazirod::KxCommonWebWidget::event(event);
}

void KQsSmartchartWebWidget::paintEvent(QPaintEvent* event)
{
  zazirod::KxCommonWebWidget::paintEvent(event);
  // The page paints itself; the field map only needs telling that its window was painted.
  if (auto* bridge = qobject_cast<KxQsFieldGraphJsApi*>(jsApi()))
    bridge->repaintWindow();
}

void KQsSmartchartWebWidget::onPageLoadFinished(bool ok)
{
  // The skin goes to the bridge before the signal, so the bridge has been told by the time a
  // listener brings the page to the front. A failed load takes the same path.
  if (auto* bridge = qobject_cast<KxQsSmartAnalysisJsApiBase*>(jsApi()))
    bridge->onSkinChanged();
  emit loadFinish(ok);
}
