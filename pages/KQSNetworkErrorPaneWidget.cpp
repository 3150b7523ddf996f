#include "pages/KQSNetworkErrorPaneWidget.h"

#include "frame/KTavioUtils.h"
#include "frame/KxSmartChartWndSkin.h"

#include <qor/KApplication.h>
#include <qor/KIconLabel.h>
#include <qor/KVexoStyle.h>
#include <qor/KxApplication.h>

#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>

namespace {

// Ticks that only count; the next one gives up waiting.
constexpr int kWaitingTicks = 6;

qreal dpi(qreal value)
{
  return KVexoStyle::dpiScaled(value);
}

int dpiInt(qreal value)
{
  return int(dpi(value));
}

QString withColour(QString styleSheet, const QColor& colour)
{
  return styleSheet.arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alpha());
}

} // namespace

KQSNetworkErrorPaneWidget::KQSNetworkErrorPaneWidget(QWidget* parent)
    : QWidget(parent),
      m_iconLabel(new KIconLabel(KLiteStyle::dpiScaledSize(QSize(100, 100)), this)),
      m_button(new QPushButton(this)),
      m_textLabel(new QLabel(this)),
      m_spinnerLabel(new QLabel(this)),
      m_spinner(new QMovie(QStringLiteral(":/icons/smartanalysisloading.webp"), QByteArrayLiteral("webp"), this))
{
  if (auto* app = qobject_cast<KApplication*>(QCoreApplication::instance()))
    m_iconLabel->setIcon(app->loadIcon(QStringLiteral("emptystartproofreader")));
  m_iconLabel->hide();
  applyTheme();
  setAutoFillBackground(true);

  m_button->setFixedSize(dpiInt(80), dpiInt(30));
  m_button->setCursor(Qt::PointingHandCursor);
  m_button->setText(tr("cancel"));

  QFont font(QStringLiteral("Microsoft YaHei"));
  font.setPixelSize(dpiInt(12));
  m_textLabel->setFont(font);
  m_textLabel->setMinimumSize(dpiInt(270), dpiInt(22));
  m_textLabel->setAlignment(Qt::AlignCenter);
  m_textLabel->setText(tr("Analyzing data. Please wait patiently..."));

  m_spinnerLabel->setFixedSize(KVexoStyle::dpiScaledSize(QSize(32, 32)));
  m_spinnerLabel->setAlignment(Qt::AlignCenter);
  m_spinner->setSpeed(150);
  m_spinnerLabel->setMovie(m_spinner);
  m_spinnerLabel->show();

  m_tickTimer.setInterval(1000);
  m_tickTimer.stop();
  connect(&m_tickTimer, &QTimer::timeout, this, &KQSNetworkErrorPaneWidget::onTrigger);

  if (auto* app = qobject_cast<KApplication*>(QCoreApplication::instance()))
    app->addThemeChangeWidget(this);
  m_spinner->start();
}

KQSNetworkErrorPaneWidget::~KQSNetworkErrorPaneWidget() = default;

void KQSNetworkErrorPaneWidget::startLoading()
{
  m_spinnerLabel->show();
  m_iconLabel->hide();
  m_ticks = 0;
  m_tickTimer.start();
  setWaitingLook();
  setLabelColour(skinColour("LoadingLabelFontColor"));
}

void KQSNetworkErrorPaneWidget::stopLoading()
{
  m_tickTimer.stop();
  m_ticks = 0;
  setWaitingLook();
  m_spinnerLabel->show();
  m_iconLabel->hide();
}

void KQSNetworkErrorPaneWidget::setWaitingLook()
{
  m_button->setText(tr("cancel"));
  m_textLabel->setText(tr("Analyzing data. Please wait patiently..."));
  m_errorLook = false;
  relayout(false);
}

void KQSNetworkErrorPaneWidget::onTrigger()
{
  if (m_ticks < kWaitingTicks) {
    ++m_ticks;
    return;
  }
  m_tickTimer.stop();
  m_iconLabel->show();
  m_button->setText(tr("exit"));
  m_spinnerLabel->hide();
  m_textLabel->setText(tr("No Network"));
  m_errorLook = true;
  relayout(true);
  QHash<QString, QString> props = makeUsageProps(QStringLiteral("fail_reason"), QStringLiteral("offline"));
  postUsageEvent(QStringLiteral("xo_qs_analyse_fail"), props);
  setLabelColour(skinColour("LabelFontColor"));
}

void KQSNetworkErrorPaneWidget::relayout(bool error)
{
  const int w = width();
  const int h = height();
  const auto place = [w](QWidget* part, int y) { part->move(int((w - part->width()) * 0.5), y); };
  if (error) {
    const int top = int((h - dpi(180)) * 0.5);
    place(m_iconLabel, top);
    place(m_textLabel, top + dpiInt(116));
    place(m_button, top + dpiInt(150));
  } else {
    const int top = int((h - dpi(114)) * 0.5);
    place(m_spinnerLabel, top);
    place(m_textLabel, top + dpiInt(47));
    place(m_button, top + dpiInt(84));
  }
}

void KQSNetworkErrorPaneWidget::applyTheme()
{
  // Only the pass during construction uses the waiting colour; a later theme change gives
  // the label the no-network colour whatever the look.
  const QColor labelColour = skinColour(m_firstThemePass ? "LoadingLabelFontColor" : "LabelFontColor");
  m_firstThemePass = false;
  const QString buttonStyle =
      QStringLiteral("QPushButton { font-family: \"Microsoft YaHei\"; \t\tfont-size:%1px;\t\tborder: 1px solid "
                     "rgba(%2, %3, %4, %5);\t\tbackground-color:rgba(%6, %7, %8, %9);\t\tcolor:rgba(%10, %11, %12, "
                     "%13); \t\tborder-radius: 2px \t\t}")
          .arg(dpi(12));
  m_button->setStyleSheet(
      withColour(withColour(withColour(buttonStyle, skinColour("BorderColor")), skinColour("background")),
                 skinColour("FontColor")));
  setLabelColour(labelColour);
}

void KQSNetworkErrorPaneWidget::setLabelColour(const QColor& colour)
{
  const QString labelStyle =
      QStringLiteral("QLabel { font-family: \"Microsoft YaHei\"; \t\tfont-size:%1px;\t\tcolor:rgba(%2, %3, %4, %5)}")
          .arg(dpi(12));
  m_textLabel->setStyleSheet(withColour(labelStyle, colour));
}

QColor KQSNetworkErrorPaneWidget::skinColour(const char* name) const
{
  return KxSmartChartWndSkin::instance()->color(QStringLiteral("KQSNetworkErrorPaneWidget"), QLatin1String(name),
                                                QColor());
}

bool KQSNetworkErrorPaneWidget::event(QEvent* event)
{
  if (event->type() == static_cast<QEvent::Type>(KxApplication::ThemeChangeEvent))
    applyTheme();
  else if (event->type() == QEvent::Resize)
    relayout(m_errorLook);
  return QWidget::event(event);
}
