#pragma once
// Contextual ribbon tabs: list commands shown only while their owner wants them.

#include "KListCommand.h"

class KContextCategoryCommand : public KListCommand
{
  Q_OBJECT
public:
  KContextCategoryCommand(QObject* host, QObject* parent);

  void setContextName(const QString& name) { m_contextName = name; }
  QString contextName() const { return m_contextName; }

private:
  QString m_contextName;
};

class KxContextCategory : public KContextCategoryCommand
{
  Q_OBJECT
public:
  KxContextCategory(QObject* host, QObject* parent);

  void setForceVisible(bool force) { m_forceVisible = force; }
  virtual bool isForceVisible() const { return m_forceVisible; }

  // Shows the tab while it is forced visible, hides it otherwise.
  void update() override;
  bool isTabVisible() const { return m_tabVisible; }

private:
  bool m_forceVisible = false;
  bool m_tabVisible = false;
};
