#pragma once
// Ribbon commands. The host creates them per main window from class names registered with
// the command factory, asks each for its state (update) and calls onTriggered on a click.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class KCommand : public QObject
{
  Q_OBJECT
public:
  KCommand(QObject* host, QObject* parent);
  ~KCommand() override;

  // The main window the command belongs to.
  QObject* host() const { return m_host; }

  QString id() const { return m_id; }
  void setId(const QString& id) { m_id = id; }

  void setEnabled(bool enabled);
  bool isEnabled() const { return m_enabled; }
  void setCheckedHint(bool checked);
  bool isChecked() const { return m_checked; }
  void setVisible(bool visible);
  bool isVisible() const { return m_visible; }

  void setText(const QString& text) { m_text = text; }
  QString text() const { return m_text; }
  void setCustomTip(const QString& tip) { m_customTip = tip; }
  QString customTip() const { return m_customTip; }
  void setShortHint(const QString& hint) { m_shortHint = hint; }
  QString shortHint() const { return m_shortHint; }
  void setIcon(const QIcon& icon) { m_icon = icon; }
  QIcon icon() const { return m_icon; }

  // Whether the active document of the command's window is edited by several authors at once.
  bool isRelativeActiveDocCoop() const;

  // Refreshes enabled and checked state; the host calls it whenever it refreshes the ribbon.
  virtual void update();
  virtual void onTriggered();
  // A command of the same kind for another window; null when the command cannot be cloned.
  virtual KCommand* clone(QObject* host, QObject* parent) const;

  // A click from the host: onTriggered when the command is enabled.
  void trigger();

signals:
  void changed();

private:
  QPointer<QObject> m_host;
  QString m_id;
  QString m_text;
  QString m_customTip;
  QString m_shortHint;
  QIcon m_icon;
  bool m_enabled = true;
  bool m_checked = false;
  bool m_visible = true;
};

class KTriggerCommand : public KCommand
{
  Q_OBJECT
public:
  KTriggerCommand(QObject* host, QObject* parent);

  // Copies the shown properties (id, text, tips, icon, enabled, checked, visible).
  static void copyProperties(const KCommand* from, KCommand* to);

  // Builds a command of this command's class through the factory, then copies the properties.
  KCommand* clone(QObject* host, QObject* parent) const override;
};
