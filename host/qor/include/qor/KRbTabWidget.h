#pragma once
// The ribbon's header: its bar of tabs.

#include <QList>
#include <QPointer>
#include <QWidget>

class KCommand;

class KRbSubTabBar : public QWidget
{
  Q_OBJECT
public:
  explicit KRbSubTabBar(QWidget* parent = nullptr);

  // Shows the tab of a (contextual) tab command and makes it current.
  void showCommandTab(KCommand* tab);
  // The button of tab index, or null; index 0 is the first built-in tab.
  QWidget* tabButtonAt(int index) const;
  void setCurrentIdx(int index);
  int currentIdx() const { return m_currentIdx; }
  // The command tab shown last, while it is current.
  KCommand* shownTab() const;

signals:
  void currentIdxChanged(int index);

private:
  QList<QWidget*> m_buttons;
  QPointer<KCommand> m_shownTab;
  int m_currentIdx = 0;
};

class KRbTabWidget : public QWidget
{
  Q_OBJECT
public:
  explicit KRbTabWidget(QWidget* parent = nullptr);
  KRbSubTabBar* subTabBar() const { return m_subTabBar; }

private:
  KRbSubTabBar* m_subTabBar;
};
