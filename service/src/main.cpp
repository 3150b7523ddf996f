// standin-service --config file.json: runs the stand-in service until interrupted and
// prints "port=<n>" once it listens.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <QTimer>

#include <atomic>
#include <csignal>

#include "standin/service.h"

namespace {

std::atomic_bool stopRequested{false};

void requestStop(int)
{
  stopRequested = true;
}

} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Stand-in cloud analysis service"));
  parser.addHelpOption();
  const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("Configuration JSON file."),
                                        QStringLiteral("file"));
  parser.addOption(configOption);
  parser.process(app);

  QTextStream err(stderr);
  if (!parser.isSet(configOption)) {
    err << "standin-service: --config file.json is required\n";
    return 2;
  }
  QFile file(parser.value(configOption));
  if (!file.open(QIODevice::ReadOnly)) {
    err << "standin-service: cannot read " << file.fileName() << "\n";
    return 2;
  }
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
  standin::Config config;
  QString error;
  if (!doc.isObject()) {
    err << "standin-service: the configuration is not a JSON object\n";
    return 2;
  }
  if (!standin::Config::fromJson(doc.object(), &config, &error)) {
    err << "standin-service: " << error << "\n";
    return 2;
  }

  standin::Service service(config);
  const quint16 port = service.start(&error);
  if (port == 0) {
    err << "standin-service: " << error << "\n";
    return 1;
  }
  QTextStream(stdout) << "port=" << port << Qt::endl;
  // The handler only sets a flag; the event loop notices it.
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &app, [] {
    if (stopRequested)
      QCoreApplication::quit();
  });
  watch.start(200);
  const int rc = app.exec();
  service.stop();
  return rc;
}
