#include <qor/KxTaskPaneContainer.h>

#include <qor/KCommand.h>

#include <QVBoxLayout>

KxTaskTabbar::KxTaskTabbar(QWidget* parent) : QWidget(parent) {}

void KxTaskTabbar::setEntrySwitch(KCommand* command, bool on)
{
  m_switches.insert(command, on);
  m_log.append(on ? QStringLiteral("on") : QStringLiteral("off"));
}

bool KxTaskTabbar::entrySwitch(KCommand* command) const
{
  return m_switches.value(command, false);
}

KxTaskPaneContainer::KxTaskPaneContainer(QWidget* window)
    : QDockWidget(window), m_tabbar(nullptr), m_stack(nullptr), m_builtInCommand(new KTriggerCommand(window, this))
{
  setObjectName(QStringLiteral("taskpaneContainer"));
  setFeatures(QDockWidget::NoDockWidgetFeatures);
  auto* content = new QWidget(this);
  m_tabbar = new KxTaskTabbar(content);
  m_stack = new QWidget(content);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tabbar);
  layout->addWidget(m_stack, 1);
  setWidget(content);
  addCommand(m_builtInCommand, BuiltInItemId);
  hide();
}

KxTaskPaneContainer::~KxTaskPaneContainer()
{
  qDeleteAll(m_items);
}

KxTaskPaneApiAdapter* KxTaskPaneContainer::getItem(int id) const
{
  for (KxTaskPaneApiAdapter* item : m_items)
    if (item->id() == id)
      return item;
  return nullptr;
}

KxTaskPaneApiAdapter* KxTaskPaneContainer::getApiAdapter(const KCommand* command) const
{
  for (KxTaskPaneApiAdapter* item : m_items)
    if (command && item->taskpaneCommand() == command)
      return item;
  return nullptr;
}

KxTaskPaneApiAdapter* KxTaskPaneContainer::addCommand(KCommand* command, int id)
{
  if (!command)
    return nullptr;
  if (KxTaskPaneApiAdapter* existing = getApiAdapter(command))
    return existing;
  auto* item = new KxTaskPaneApiAdapter(id, command);
  m_items.append(item);
  return item;
}

bool KxTaskPaneContainer::isActivated(const KCommand* command) const
{
  return command && m_activated.data() == command;
}

void KxTaskPaneContainer::activateItem(KCommand* command)
{
  if (getApiAdapter(command))
    m_activated = command;
}

void KxTaskPaneContainer::deactivateItem(KCommand* command)
{
  if (isActivated(command))
    m_activated = nullptr;
}

int KxTaskPaneContainer::GetVisible() const
{
  return isHidden() ? 0 : 2;
}

void KxTaskPaneContainer::SetVisible(int state, QWidget*)
{
  setVisible(state == 2);
}
