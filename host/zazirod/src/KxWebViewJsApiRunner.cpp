#include "zazirod/KxWebViewJsApiRunner.h"

#include "zazirod/KxCommonWebWidget.h"

KxWebViewJsApiRunner::KxWebViewJsApiRunner(zazirod::KxCommonWebWidget* widget) : m_widget(widget) {}

zazirod::KxCommonWebWidget* KxWebViewJsApiRunner::widget() const
{
  return m_widget.data();
}
