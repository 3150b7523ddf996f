#pragma once
// The task-pane area at the side of a main window: items, each a pane with the command
// that stands for it in the task tab bar, one of them activated, the whole area shown or
// hidden. The activated item, the pane the stack shows and the area's visibility are kept
// apart, as the host keeps them.

#include <QDockWidget>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>
#include <QWidget>

class KCommand;
class KxTaskPaneCommand;

// What the container knows of one item: the command that shows the pane.
class KxTaskPaneApiAdapter
{
public:
  KxTaskPaneApiAdapter(int id, KCommand* command) : m_id(id), m_command(command) {}

  int id() const { return m_id; }
  KCommand* taskpaneCommand() const { return m_command.data(); }

private:
  int m_id;
  QPointer<KCommand> m_command;
};

// The entries of the container's items; an entry is switched on while its pane may be chosen.
class KxTaskTabbar : public QWidget
{
  Q_OBJECT
public:
  explicit KxTaskTabbar(QWidget* parent = nullptr);

  void setEntrySwitch(KCommand* command, bool on);
  // Never switched: false.
  bool entrySwitch(const KCommand* command) const;
  // Every switch in order, as "on" or "off".
  QStringList switchLog() const { return m_log; }

private:
  QHash<const KCommand*, bool> m_switches;
  QStringList m_log;
};

// The panes of the container, one shown at a time. The area takes the width limits of the
// shown pane (fixed, or minimum and maximum), so the pane is laid out at its own widths.
class KxTaskPaneStackWidget : public QStackedWidget
{
  Q_OBJECT
public:
  explicit KxTaskPaneStackWidget(QWidget* parent = nullptr);

  // Shows widget (added first when it is not a page yet); null shows no pane.
  void showWidget(QWidget* widget);
  // The pane shown; null while none is.
  QWidget* shownWidget() const;

protected:
  bool event(QEvent* event) override;

private:
  void followShownWidths();

  QWidget* m_blank;
};

// Docked at the window's right; hidden until something shows it.
class KxTaskPaneContainer : public QDockWidget
{
  Q_OBJECT
public:
  // The id of the host's own item that every container starts with.
  static constexpr int BuiltInItemId = 0x92203;

  // window: the main window whose commands the items belong to.
  explicit KxTaskPaneContainer(QWidget* window);
  ~KxTaskPaneContainer() override;

  // The item of that id; null when there is none.
  KxTaskPaneApiAdapter* getItem(int id) const;
  // The item of the command; null until the command was added.
  KxTaskPaneApiAdapter* getApiAdapter(const KCommand* command) const;
  // Adds an item for the command (once); answers its item.
  KxTaskPaneApiAdapter* addCommand(KCommand* command, int id = 0);

  bool isActivated(const KCommand* command) const;
  // Only an item's command can be activated.
  void activateItem(KCommand* command);
  void deactivateItem(KCommand* command);
  // Activates the next item after the last activated one whose tab-bar entry is on; none
  // when no entry is on.
  void activateNextProperItem();
  KCommand* activatedCommand() const { return m_activated.data(); }

  // 2 shown, 0 hidden.
  int GetVisible() const;
  // 2 shows the area, anything else hides it; widget is kept for the host and not used.
  void SetVisible(int state, QWidget* widget = nullptr);

  // Null while the driver switched them off.
  KxTaskTabbar* taskTabbar() const;
  KxTaskPaneStackWidget* stackWidget() const;

  // Host side: a container without tab bar, or without stack widget.
  void setTaskTabbarAbsent(bool absent) { m_tabbarAbsent = absent; }
  void setStackWidgetAbsent(bool absent) { m_stackAbsent = absent; }

private:
  QList<KxTaskPaneApiAdapter*> m_items;
  QPointer<KCommand> m_activated;
  int m_lastActivatedIndex = -1;
  KxTaskTabbar* m_tabbar;
  KxTaskPaneStackWidget* m_stack;
  KxTaskPaneCommand* m_builtInCommand;
  bool m_tabbarAbsent = false;
  bool m_stackAbsent = false;
};
