#pragma once
// The native view a pane shows while its page is not ready: a spinner with "cancel", and
// after seven seconds of waiting the no-network look with "exit". The owner starts and
// stops it and handles the button's click.

#include <QTimer>
#include <QWidget>

class KIconLabel;
class QLabel;
class QMovie;
class QPushButton;

class KQSNetworkErrorPaneWidget : public QWidget
{
  Q_OBJECT
public:
  explicit KQSNetworkErrorPaneWidget(QWidget* parent = nullptr);
  ~KQSNetworkErrorPaneWidget() override;

  // The waiting look, ticking towards the no-network look.
  void startLoading();
  // The waiting look, not ticking; the label keeps its colour.
  void stopLoading();

  // Places the parts of the no-network (error) or the waiting look.
  void relayout(bool error);
  // Button and label colours from the skin.
  void applyTheme();

  // "cancel" while waiting, "exit" without network; the owner connects its click.
  QPushButton* button() const { return m_button; }
  KIconLabel* iconLabel() const { return m_iconLabel; }
  QLabel* textLabel() const { return m_textLabel; }
  QLabel* spinnerLabel() const { return m_spinnerLabel; }
  QMovie* spinner() const { return m_spinner; }
  bool isTicking() const { return m_tickTimer.isActive(); }
  bool isErrorLook() const { return m_errorLook; }

public slots:
  // One tick of the timer: the seventh turns the view into the no-network look.
  void onTrigger();

protected:
  bool event(QEvent* event) override;

private:
  void setWaitingLook();
  void setLabelColour(const QColor& colour);
  QColor skinColour(const char* name) const;

  KIconLabel* m_iconLabel;
  QPushButton* m_button;
  QLabel* m_textLabel;
  QLabel* m_spinnerLabel;
  QMovie* m_spinner;
  QTimer m_tickTimer;
  int m_ticks = 0;
  bool m_errorLook = false;
  bool m_firstThemePass = true;
};
