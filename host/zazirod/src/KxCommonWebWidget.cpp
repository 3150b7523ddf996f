#include "zazirod/KxCommonWebWidget.h"

#include "zazirod/KxCommonJsApi.h"
#include "zazirod/KxWebPage.h"
#include "zazirod/KxWebViewJSContext.h"
#include "zazirod/KxWebViewJsApiRunner.h"

#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace zazirod {

namespace {

std::vector<KxCommonWebWidget*>& registry()
{
  static std::vector<KxCommonWebWidget*> widgets;
  return widgets;
}

bool& loadFinishHeld()
{
  static bool held = false;
  return held;
}

} // namespace

KxCommonWebWidget::KxCommonWebWidget(QWidget* parent)
    : QWidget(parent), m_runner(std::make_unique<KxWebViewJsApiRunner>(this)),
      m_page(std::make_unique<KxWebPage>(this))
{
  // Bridges pass the call context through signals; by name too.
  registerWebViewJSContextType();
  registry().push_back(this);
}

KxCommonWebWidget::~KxCommonWebWidget()
{
  // The bridge goes first, while the page and the runner it may still reach exist.
  delete m_jsApi.data();
  std::vector<KxCommonWebWidget*>& widgets = registry();
  widgets.erase(std::remove(widgets.begin(), widgets.end(), this), widgets.end());
}

void KxCommonWebWidget::init(const QString& url, const QString& name, bool, int)
{
  KxCommonJsApi* created = createJsApi();
  if (!m_jsApi && created) {
    m_jsApi = created;
    created->setParent(this);
  } else if (created && created != m_jsApi) {
    // A factory that hands out a new bridge every time: the first one stays.
    delete created;
  }
  startLoad(url, name);
}

void KxCommonWebWidget::reload(const QString& url, const QString& name)
{
  startLoad(url, name);
}

KxCommonJsApi* KxCommonWebWidget::createJsApi()
{
  return nullptr;
}

int KxCommonWebWidget::pageTag()
{
  return 0;
}

KxCommonJsApi* KxCommonWebWidget::jsApi() const
{
  return m_jsApi.data();
}

void KxCommonWebWidget::setLoadFinishHeld(bool held)
{
  loadFinishHeld() = held;
}

bool KxCommonWebWidget::isLoadFinishHeld()
{
  return loadFinishHeld();
}

bool KxCommonWebWidget::finishLoad(bool ok)
{
  if (m_pendingLoads == 0)
    return false;
  --m_pendingLoads;
  ++m_finishedLoads;
  onPageLoadFinished(ok);
  return true;
}

QList<KxCommonWebWidget*> KxCommonWebWidget::liveWidgets()
{
  const std::vector<KxCommonWebWidget*>& widgets = registry();
  return QList<KxCommonWebWidget*>(widgets.begin(), widgets.end());
}

bool KxCommonWebWidget::event(QEvent* event)
{
  return QWidget::event(event);
}

void KxCommonWebWidget::paintEvent(QPaintEvent*)
{
  // Without a browser engine the view shows where its page is, so a pane's look can be
  // checked; a see-through view keeps what lies beneath it.
  QPainter painter(this);
  if (!testAttribute(Qt::WA_TranslucentBackground))
    painter.fillRect(rect(), QColor(0xFA, 0xFA, 0xFA));
  painter.setPen(QColor(0xB0, 0xB0, 0xB0));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere,
                   m_page->url());
}

void KxCommonWebWidget::onPageLoadFinished(bool) {}

void KxCommonWebWidget::startLoad(const QString& url, const QString& name)
{
  m_url = url;
  m_name = name;
  m_page->setUrl(url);
  ++m_loadCount;
  ++m_pendingLoads;
  if (!loadFinishHeld())
    QMetaObject::invokeMethod(this, [this] { finishLoad(true); }, Qt::QueuedConnection);
}

} // namespace zazirod
