#include "zazirod/KxWebViewAsynJSObject.h"

#include "zazirod/KxCommonWebWidget.h"
#include "zazirod/KxWebPage.h"
#include "zazirod/KxWebViewJsApiRunner.h"

KxWebViewAsynJSObject::KxWebViewAsynJSObject(KxWebViewJsApiRunner* runner)
    : m_widget(runner ? runner->widget() : nullptr)
{
}

KxWebViewAsynJSObject::~KxWebViewAsynJSObject() = default;

void KxWebViewAsynJSObject::callbackToJS(const QString& function, const QString& text, bool)
{
  if (zazirod::KxCommonWebWidget* widget = m_widget.data())
    widget->page()->deliverCallback(function, text);
}

zazirod::KxCommonWebWidget* KxWebViewAsynJSObject::webWidget() const
{
  return m_widget.data();
}

KxWebViewJSApiHandler::~KxWebViewJSApiHandler() = default;
