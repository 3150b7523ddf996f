#include "zazirod/KxWebPage.h"

#include "zazirod/KxCommonJsApi.h"
#include "zazirod/KxCommonWebWidget.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QThread>

namespace zazirod {

namespace {

bool onGuiThread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// The index of the public slot "op(KxWebViewJSContext&)", or -1.
int pageOperationIndex(const QMetaObject* meta, const QString& op)
{
  const QByteArray wanted = op.toUtf8() + QByteArrayLiteral("(KxWebViewJSContext&)");
  for (int i = 0; i < meta->methodCount(); ++i) {
    const QMetaMethod method = meta->method(i);
    if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Public &&
        method.methodSignature() == wanted)
      return i;
  }
  return -1;
}

} // namespace

KxWebPage::KxWebPage(KxCommonWebWidget* widget) : m_widget(widget) {}

KxPageAnswer KxWebPage::call(const QString& op, const QVariantMap& args, const QString& callback)
{
  KxWebViewJSContext context;
  context.setArgs(args);
  if (!callback.isEmpty())
    context.setValue(QStringLiteral("callback"), callback);
  return call(op, context);
}

KxPageAnswer KxWebPage::call(const QString& op, KxWebViewJSContext& context)
{
  KxPageAnswer answer;
  KxCommonJsApi* bridge = m_widget->jsApi();
  const int index = bridge && onGuiThread() && bridgeAcceptsPage() ? pageOperationIndex(bridge->metaObject(), op) : -1;
  if (index < 0) {
    m_answers.append(qMakePair(op, answer));
    return answer;
  }

  context.setOriginWidget(m_widget);
  // The operation may close the page's web view; nothing of it is touched afterwards then.
  QPointer<KxCommonWebWidget> widget(m_widget);
  answer.dispatched = bridge->metaObject()->method(index).invoke(bridge, Qt::DirectConnection,
                                                                  Q_ARG(KxWebViewJSContext&, context));
  answer.answered = context.hasResult();
  answer.result = context.result();
  if (widget)
    m_answers.append(qMakePair(op, answer));
  return answer;
}

QList<KxPageCallback> KxWebPage::callbacks(const QString& function) const
{
  QList<KxPageCallback> matching;
  for (const KxPageCallback& callback : m_callbacks) {
    if (callback.function == function)
      matching.append(callback);
  }
  return matching;
}

QList<KxPageCallback> KxWebPage::takeCallbacks()
{
  QList<KxPageCallback> taken;
  taken.swap(m_callbacks);
  return taken;
}

void KxWebPage::clearRecords()
{
  m_callbacks.clear();
  m_droppedCallbacks = 0;
  m_answers.clear();
  m_customMessages.clear();
}

void KxWebPage::deliverCallback(const QString& function, const QString& text)
{
  if (!bridgeAcceptsPage()) {
    ++m_droppedCallbacks;
    return;
  }
  m_callbacks.append({function, text});
}

void KxWebPage::deliverCustomMessage(const QVariantMap& args)
{
  if (!bridgeAcceptsPage())
    return;
  m_customMessages.append(args);
  if (m_customMessages.size() > KeptCustomMessages)
    m_customMessages.removeFirst();
}

// The page's data goes only to, and commands come only from, a page the bridge serves.
bool KxWebPage::bridgeAcceptsPage() const
{
  const KxCommonJsApi* bridge = m_widget->jsApi();
  return bridge && bridge->acceptsPage(m_url);
}

} // namespace zazirod
