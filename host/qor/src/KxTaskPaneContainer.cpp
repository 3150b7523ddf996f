/*
 * Implements the task pane dock: a tab bar with an on/off switch per command above a stack of pane
 * pages. The container keeps one adapter for each registered command and remembers which command
 * is active and where it stood in the list. Activation is bookkeeping only; showing a page is a
 * separate call on the stack. The stack in turn takes its width limits from the page it shows.
 */
#include <qor/KxTaskPaneContainer.h>

#include <qor/KxTaskPaneCommand.h>

#include <QEvent>
#include <QVBoxLayout>

KxTaskTabbar::KxTaskTabbar(QWidget* parent) : QWidget(parent) {}

void KxTaskTabbar::setEntrySwitch(KCommand* command, bool on)
{
  m_switches.insert(command, on);
  // The log keeps each call in order, even one that repeats the current state.
  m_log.append(on ? QStringLiteral("on") : QStringLiteral("off"));
}

bool KxTaskTabbar::entrySwitch(const KCommand* command) const
{
  return m_switches.value(command, false);
}

KxTaskPaneStackWidget::KxTaskPaneStackWidget(QWidget* parent) : QStackedWidget(parent), m_blank(new QWidget(this))
{
  m_blank->setObjectName(QStringLiteral("noPane"));
  // The blank page is added first, so the stack has a page to show while no pane is chosen.
  addWidget(m_blank);
  connect(this, &QStackedWidget::currentChanged, this, &KxTaskPaneStackWidget::followShownWidths);
}

void KxTaskPaneStackWidget::showWidget(QWidget* widget)
{
  // Null stands for no pane. A page not seen before is added to the stack, which then becomes its
  // parent.
  QWidget* page = widget ? widget : m_blank;
  if (indexOf(page) < 0)
    addWidget(page);
  setCurrentWidget(page);
}

QWidget* KxTaskPaneStackWidget::shownWidget() const
{
  QWidget* current = currentWidget();
  // The blank page is an internal detail and is reported as null.
  return current == m_blank ? nullptr : current;
}

bool KxTaskPaneStackWidget::event(QEvent* event)
{
  // A page that changes its width limits asks its parent to lay out again.
  if (event->type() == QEvent::LayoutRequest)
    followShownWidths();
  return QStackedWidget::event(event);
}

void KxTaskPaneStackWidget::followShownWidths()
{
  QWidget* shown = shownWidget();
  // The dock can thus be resized only within the shown pane's limits. With the blank page, 0 and
  // QWIDGETSIZE_MAX lift the limits of the pane shown before.
  setMinimumWidth(shown ? shown->minimumWidth() : 0);
  setMaximumWidth(shown ? shown->maximumWidth() : QWIDGETSIZE_MAX);
}

KxTaskPaneContainer::KxTaskPaneContainer(QWidget* window)
    : QDockWidget(window), m_tabbar(nullptr), m_stack(nullptr), m_builtInCommand(new KxTaskPaneCommand(window, this))
{
  setObjectName(QStringLiteral("taskpaneContainer"));
  setFeatures(QDockWidget::NoDockWidgetFeatures);
  auto* content = new QWidget(this);
  m_tabbar = new KxTaskTabbar(content);
  m_stack = new KxTaskPaneStackWidget(content);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_tabbar);
  layout->addWidget(m_stack, 1);
  setWidget(content);
  // The built-in command is registered like any other, so getItem() and getApiAdapter() find it
  // from the start.
  addCommand(m_builtInCommand, BuiltInItemId);
  hide();
}

KxTaskPaneContainer::~KxTaskPaneContainer()
{
  // Only the adapters are deleted here; the list holds them as plain pointers.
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
  // A null command matches nothing, not even an adapter whose own command is null.
  for (KxTaskPaneApiAdapter* item : m_items)
    if (command && item->taskpaneCommand() == command)
      return item;
  return nullptr;
}

KxTaskPaneApiAdapter* KxTaskPaneContainer::addCommand(KCommand* command, int id)
{
  if (!command)
    return nullptr;
  // Registering a command twice returns its first adapter, which keeps its original id; the new id
  // is ignored.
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
  KxTaskPaneApiAdapter* item = getApiAdapter(command);
  // A command that was never added leaves the current activation unchanged.
  if (!item)
    return;
  m_activated = command;
  // The position outlives deactivation, so that activateNextProperItem() can go on from there.
  m_lastActivatedIndex = m_items.indexOf(item);
}

void KxTaskPaneContainer::deactivateItem(KCommand* command)
{
  if (isActivated(command))
    m_activated = nullptr;
}

void KxTaskPaneContainer::activateNextProperItem()
{
  // Cleared first, so nothing is active if no item qualifies.
  m_activated = nullptr;
  const int count = m_items.size();
  for (int step = 1; step <= count; ++step) {
    // Walks the list once, wrapping at the end: with 4 items and last index 3, step 1 gives (3 + 1
    // + 4) % 4 = 0. The final step returns to the last activated item, which is chosen again if it
    // alone is switched on.
    KxTaskPaneApiAdapter* item = m_items.at((m_lastActivatedIndex + step + count) % count);
    KCommand* command = item->taskpaneCommand();
    if (command && m_tabbar->entrySwitch(command)) {
      activateItem(command);
      return;
    }
  }
}

int KxTaskPaneContainer::GetVisible() const
{
  // isHidden() looks at this widget's own state, so the answer can be 2 while the window around it
  // is not shown yet.
  return isHidden() ? 0 : 2;
}

void KxTaskPaneContainer::SetVisible(int state, QWidget*)
{
  // Only 2 shows the pane; every other state hides it.
  setVisible(state == 2);
}

KxTaskTabbar* KxTaskPaneContainer::taskTabbar() const
{
  // The flag hides the tab bar from callers only; this class goes on using m_tabbar directly.
  return m_tabbarAbsent ? nullptr : m_tabbar;
}

KxTaskPaneStackWidget* KxTaskPaneContainer::stackWidget() const
{
  return m_stackAbsent ? nullptr : m_stack;
}
