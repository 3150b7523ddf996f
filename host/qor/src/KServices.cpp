/*
 * Gathers small host services: sign-in state, a hub that posts update events, a file content
 * cache, DPI scaling and the ribbon's tab bar. They are largely independent of each other. The
 * user service reads its state from the cloud proxy at each call, and the scaling functions share
 * one process-wide factor.
 */
#include <qor/KCacheFileManager.h>
#include <qor/KCloudSvrProxy.h>
#include <qor/KCommand.h>
#include <qor/KEventHub.h>
#include <qor/KGuardedList.h>
#include <qor/KRbTabWidget.h>
#include <qor/KVexoStyle.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QVBoxLayout>

KCloudSvrProxy::KCloudSvrProxy(QObject* parent) : QObject(parent) {}

void KCloudSvrProxy::setSignedIn(bool signedIn)
{
  m_signedIn = signedIn;
  // Emitted at every call, even when the state stays the same.
  emit loginStatusChanged();
}

KUserService::KUserService(KCloudSvrProxy* proxy, QObject* parent) : QObject(parent), m_proxy(proxy) {}

KVexoUserInfo KUserService::currentUser() const
{
  KVexoUserInfo user;
  // A missing proxy counts as signed out.
  user.logined = m_proxy && m_proxy->isSignedIn();
  return user;
}

KEventHub::KEventHub(QObject* parent) : QObject(parent) {}

void KEventHub::addReceiver(QObject* receiver, int)
{
  if (receiver && !m_receivers.contains(receiver))
    m_receivers.append(receiver);
}

void KEventHub::removeReceiver(QObject* receiver)
{
  m_receivers.removeAll(receiver);
}

QList<QObject*> KEventHub::receivers() const
{
  return aliveObjects(m_receivers);
}

void KEventHub::postGeneralUpdate()
{
  // Each receiver gets its own event because the event queue takes ownership and deletes it after
  // delivery. Posting returns at once; receivers see the event when their event loop runs.
  for (QObject* receiver : receivers())
    QCoreApplication::postEvent(receiver, new QEvent(static_cast<QEvent::Type>(GeneralUpdateEvent)));
}

QByteArray KCacheFileManager::getFileContent(const QString& path)
{
  const auto it = m_cache.constFind(path);
  // A cached file is not read again, even if it changed on disk, until removeFileCache() is called
  // for the same path.
  if (it != m_cache.constEnd())
    return it.value();
  QFile file(path);
  // A failed open is not cached, so a later call tries again. An empty file that opens is cached,
  // though both return empty bytes.
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  ++m_reads;
  const QByteArray content = file.readAll();
  m_cache.insert(path, content);
  return content;
}

void KCacheFileManager::removeFileCache(const QString& path)
{
  m_cache.remove(path);
}

namespace {

qreal& dpiFactorValue()
{
  static qreal factor = 1.0;
  return factor;
}

} // namespace

qreal KVexoStyle::dpiScaled(qreal value)
{
  return value * dpiFactorValue();
}

QSize KVexoStyle::dpiScaledSize(const QSize& size)
{
  // Each side is rounded to the nearest pixel: at factor 1.25, a width of 15 gives 18.75 and so
  // 19.
  return QSize(qRound(size.width() * dpiFactorValue()), qRound(size.height() * dpiFactorValue()));
}

void KVexoStyle::setDpiFactor(qreal factor)
{
  // Zero and negative factors fall back to 1.0, so sizes never collapse or turn negative.
  dpiFactorValue() = factor > 0 ? factor : 1.0;
}

qreal KVexoStyle::dpiFactor()
{
  return dpiFactorValue();
}

KRbSubTabBar::KRbSubTabBar(QWidget* parent) : QWidget(parent)
{
  // The built-in tabs of the ribbon; command tabs are shown after them.
  auto* layout = new QHBoxLayout(this);
  for (const char* name : {"Start", "Insert", "Data"}) {
    auto* button = new QWidget(this);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    m_buttons.append(button);
  }
}

void KRbSubTabBar::showCommandTab(KCommand* tab)
{
  if (!tab)
    return;
  m_shownTab = tab;
  // The index just past the built-in buttons stands for the command tab: with three buttons it is
  // 3. No currentIdxChanged is emitted here.
  m_currentIdx = m_buttons.size();
}

QWidget* KRbSubTabBar::tabButtonAt(int index) const
{
  // value() gives null for an index outside the list, such as that of a command tab.
  return m_buttons.value(index);
}

void KRbSubTabBar::setCurrentIdx(int index)
{
  m_currentIdx = index;
  // Going to a built-in tab drops the shown command tab; a higher index leaves it in place.
  if (index < m_buttons.size())
    m_shownTab = nullptr;
  emit currentIdxChanged(index);
}

KCommand* KRbSubTabBar::shownTab() const
{
  return m_shownTab;
}

KRbTabWidget::KRbTabWidget(QWidget* parent) : QWidget(parent), m_subTabBar(new KRbSubTabBar(this))
{
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_subTabBar);
}
