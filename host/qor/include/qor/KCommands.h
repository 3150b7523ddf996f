#pragma once
// A main window's command set: its commands by id, and the parser of ribbon layouts.

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class KCommand;
class KCommands;

class KCommandParserContext
{
public:
  explicit KCommandParserContext(KCommands* commands);

  KCommands* commands() const { return m_commands; }
  // The window new commands are created for.
  QObject* host() const;

private:
  QPointer<KCommands> m_commands;
};

class KCommands : public QObject
{
  Q_OBJECT
public:
  // window: the main window the commands belong to (also their Qt parent).
  explicit KCommands(QObject* window);
  ~KCommands() override;

  QObject* window() const { return parent(); }

  KCommand* findCommand(const QString& id) const;
  KCommand* command(const QString& id) const { return findCommand(id); }
  // Enters command under id (the command takes the id); an existing entry is replaced.
  void addCommand(const QString& id, KCommand* command);
  void removeCommand(const QString& id);
  QStringList ids() const;
  QList<KCommand*> allCommands() const;

  // Enters a command read from a layout. A proxy already entered under that id takes it
  // as its target (when it has none) and the command is not entered itself. Answers false
  // when the id is taken and the command was not used.
  bool enterLayoutCommand(const QString& id, KCommand* command);

  // Builds the command an element of a layout describes: <tag id="…" class="…" text="…">.
  // The class is created through the command factory for the context's window. A list
  // command keeps its child elements as its pending layout (sub-commands are created when
  // the ribbon loads them) and its <controls> child as pending controls. Null for a
  // missing or unknown class, or when the class refuses the window.
  static KCommand* parseCommand(const QDomElement& element, KCommandParserContext& context);

private:
  QMap<QString, QPointer<KCommand>> m_commands;
  QStringList m_order;
};
