#pragma once
// The web view's script runner, handed to the bridge the view creates. Opaque to bridges:
// it only ties a bridge to the web view that hosts its page.

#include <QPointer>

namespace zazirod {
class KxCommonWebWidget;
}

class KxWebViewJsApiRunner
{
public:
  explicit KxWebViewJsApiRunner(zazirod::KxCommonWebWidget* widget);
  KxWebViewJsApiRunner(const KxWebViewJsApiRunner&) = delete;
  KxWebViewJsApiRunner& operator=(const KxWebViewJsApiRunner&) = delete;

  // Null once the web view is gone.
  zazirod::KxCommonWebWidget* widget() const;

private:
  QPointer<zazirod::KxCommonWebWidget> m_widget;
};
