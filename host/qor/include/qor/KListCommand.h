#pragma once
// Commands that hold other commands: ribbon tabs, groups and galleries.

#include "KCommand.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPointer>

#include <functional>

// The command-bar controls a layout gives a list command, created by the window on request.
struct KCommandBarControls
{
  QDomElement element;
  bool isEmpty() const { return element.isNull(); }
};

// Parses a list command's layout into its sub-commands: (list, layout, folder of the layout).
using KSubCommandLoader = std::function<void(KCommand*, const QDomElement&, const QString&)>;

class KAbstractListCommand : public KCommand
{
  Q_OBJECT
public:
  KAbstractListCommand(QObject* host, QObject* parent);
  ~KAbstractListCommand() override;

  void addSubCommand(KCommand* command);
  void removeSubCommand(KCommand* command);
  QList<KCommand*> subCommands() const;

  bool isSubCommandsLoaded() const { return m_subCommandsLoaded; }
  void setSubCommandsLoaded(bool loaded) { m_subCommandsLoaded = loaded; }

  // Layout kept from parsing until the sub-commands are loaded.
  void setPendingLayout(const QDomElement& layout, KSubCommandLoader loader, const KCommandBarControls& controls);
  // Hands out the loader and forgets it: it runs at most once.
  KSubCommandLoader takePendingLoader();
  QDomElement pendingLayout() const { return m_pendingLayout; }
  KCommandBarControls pendingControls() const { return m_pendingControls; }
  // The folder the last loader run was given.
  QString loadedFolder() const { return m_loadedFolder; }
  void setLoadedFolder(const QString& folder) { m_loadedFolder = folder; }

  // Loads the sub-commands from the pending layout (the ribbon loader calls it while they
  // are not loaded yet).
  virtual void loadSubCommands(bool force);

private:
  QList<QPointer<KCommand>> m_subCommands;
  bool m_subCommandsLoaded = false;
  QDomDocument m_layoutDocument;
  QDomElement m_pendingLayout;
  KSubCommandLoader m_pendingLoader;
  KCommandBarControls m_pendingControls;
  QString m_loadedFolder;
};

class KListCommand : public KAbstractListCommand
{
  Q_OBJECT
public:
  KListCommand(QObject* host, QObject* parent);
};
