// Prepares request bodies for identification documents of 100k, 1M and 4.43M cells and
// prints what each step costs, next to gzip -9 and openssl enc run as processes on the same
// bytes. Its last line is "body_vs_gzip_openssl: R" for 1M cells, where R is the add-on's
// gzip + encrypt time over that of the two commands.

#include "frame/KPayloadCipher.h"
#include "qor/KDcInfoC.h"
#include "qor/KxSettings.h"
#include "qornet/KAesCodec.h"
#include "qornet/KCommonHttpAccess.h"
#include "recognition/GzipCodec.h"
#include "recognition/KxTableRecognizeRunner.h"
#include "zazirod/KPluginsSettings.h"

#include "standin/service.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Columns = 20;

double msSince(const QElapsedTimer& clock)
{
  return clock.nsecsElapsed() / 1.0e6;
}

// Peak resident set in MiB since the last reset.
double peakRssMiB()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  // A line such as "VmHWM:   20480 kB" loses its 6-character label, and its first word is the
  // figure in KiB, here 20 MiB.
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

// On Linux, writing 5 to clear_refs lowers the peak to the present resident size, not to zero, so
// memory still held when this runs counts in the next figure. If the file cannot be opened, the
// old peak stays.
void resetPeakRss()
{
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  if (clearRefs.open(QIODevice::WriteOnly))
    clearRefs.write("5");
}

// Five kinds of content repeat across the columns, so 20 columns hold four of each. Date cells
// draw nothing from random; the other kinds draw once per cell, so the order of calls decides the
// values.
QJsonObject cell(int row, int column, QRandomGenerator& random)
{
  switch (column % 5) {
  case 0:
    // Row 13 gives 2024/2/14. Days stop at 28, so that the date exists in every month.
    return {{"content", QStringLiteral("2024/%1/%2").arg(1 + row % 12).arg(1 + row % 28)},
            {"numberFormatLocal", "yyyy/m/d"}};
  case 1: {
    static const char* const regions[] = {"East", "West", "North", "South", "Central"};
    return {{"content", regions[random.bounded(5)]}};
  }
  case 2:
    return {{"content", QStringLiteral("Item %1").arg(random.bounded(400))}};
  case 3: {
    // Working in cents gives exactly two decimals in the text. 1234550 becomes content "12345.50"
    // and value2 "12345.5", since the 'g' format drops trailing zeros.
    const int cents = static_cast<int>(random.bounded(10000000));
    return {{"content", QString::number(cents / 100.0, 'f', 2)},
            {"numberFormatLocal", "#,##0.00"},
            {"value2", QString::number(cents / 100.0, 'g', 15)}};
  }
  default:
    return {{"content", QString::number(random.bounded(100000))}};
  }
}

// One table of Columns columns, row 0 the header; row keys go in in their sorted (text)
// order so that every insertion appends.
QJsonObject identification(int cells)
{
  // The sizes used are multiples of 20, so no cells are lost: 4430000 cells make 221500 rows.
  const int rows = cells / Columns;
  // The fixed seed gives the same document on each run, so timings of different runs compare.
  QRandomGenerator random(20240105);
  QStringList rowKeys;
  rowKeys.reserve(rows);
  for (int row = 0; row < rows; ++row)
    rowKeys.append(QString::number(row));
  // As text, rows 0 to 11 sort as 0, 1, 10, 11, 2 and so on.
  std::sort(rowKeys.begin(), rowKeys.end());

  QJsonObject tableInfo;
  for (const QString& key : qAsConst(rowKeys)) {
    // The loop does not run in numeric order, so the row number has to come from the key.
    const int row = key.toInt();
    QStringList cellKeys;
    for (int column = 0; column < Columns; ++column)
      cellKeys.append(QStringLiteral("(%1, %1)").arg(column));
    std::sort(cellKeys.begin(), cellKeys.end());
    QJsonObject rowObject;
    for (const QString& cellKey : qAsConst(cellKeys)) {
      // Takes the column back from the sorted key: in "(12, 12)" the comma is at 3, so two
      // characters from position 1 give 12.
      const int column = cellKey.mid(1, cellKey.indexOf(QLatin1Char(',')) - 1).toInt();
      rowObject.insert(cellKey, row == 0 ? QJsonObject{{"content", QStringLiteral("Field %1").arg(column)}}
                                         : cell(row, column, random));
    }
    tableInfo.insert(key, rowObject);
  }
  const QJsonObject table{{"cellCount", rows * Columns},
                          {"tableEnd", QJsonArray{rows - 1, Columns - 1}},
                          {"tableIndex", "0"},
                          {"tableInfo", tableInfo},
                          {"tableStart", QJsonArray{0, 0}}};
  return {{"recommendChart", true},
          {"selectionRangeList", QJsonArray{QJsonArray{0, 0, 0, 0}}},
          {"tableList", QJsonArray{table}}};
}

// Runs a command with files for input and output; answers its time in ms, or -1.
double timeProcess(const QString& program, const QStringList& arguments, const QString& input,
                   const QString& output)
{
  QProcess process;
  // An empty path leaves the channel unredirected, for a command that gets its files as arguments.
  if (!input.isEmpty())
    process.setStandardInputFile(input);
  if (!output.isEmpty())
    process.setStandardOutputFile(output);
  QElapsedTimer clock;
  // Started before the process, so launching the command is part of its time.
  clock.start();
  process.start(program, arguments);
  // The -1 waits without a time limit, as the largest document may take longer than the default
  // wait.
  if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitCode() != 0)
    return -1;
  return msSince(clock);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Figures
{
  double addonMs = 0;
  double commandsMs = 0;
};

// Times the add-on's steps in memory, then the two commands on files holding the same JSON.
// keepDocument may be null; otherwise it receives the document for later use.
Figures measure(const char* label, int cells, const QByteArray& key, const QTemporaryDir& work,
                QJsonObject* keepDocument)
{
  // Reset before the document is built, so the peak covers building, serialising, compressing and
  // encrypting, whose results are all still alive when it is read.
  resetPeakRss();
  QElapsedTimer clock;
  clock.start();
  const QJsonObject document = identification(cells);
  const double buildMs = msSince(clock);

  clock.restart();
  const QByteArray json = QJsonDocument(document).toJson(QJsonDocument::Compact);
  const double serialiseMs = msSince(clock);

  clock.restart();
  QByteArray compressed;
  // A failed step ends the whole run, so no ratio is printed from it.
  if (!gzipCompress(json, compressed))
    qFatal("gzipCompress failed");
  const double gzipMs = msSince(clock);

  clock.restart();
  const QString cipher = encryptPayloadWithKey(key, compressed);
  const double encryptMs = msSince(clock);
  if (cipher.isEmpty())
    qFatal("encryptPayloadWithKey failed");
  const double peak = peakRssMiB();

  const QString jsonPath = work.filePath(QStringLiteral("body.json"));
  const QString gzPath = work.filePath(QStringLiteral("body.json.gz"));
  const QString encPath = work.filePath(QStringLiteral("body.enc"));
  if (!writeFile(jsonPath, json))
    qFatal("cannot write %s", qPrintable(jsonPath));
  const double gzipCommandMs = timeProcess(QStringLiteral("gzip"), {QStringLiteral("-9"), QStringLiteral("-c")},
                                           jsonPath, gzPath);
  QByteArray iv;
  // AES-CBC takes a 16-byte IV, whatever the key size, so the key generator is asked for that
  // length.
  KAesCodec::generateAesKey(iv, 16);
  // Has to follow the gzip command, whose output file it reads. Without -a, openssl writes raw
  // bytes, while the add-on's time includes turning them into text.
  const double opensslMs = timeProcess(
      QStringLiteral("openssl"),
      {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"), QString::fromLatin1(key.toHex()),
       QStringLiteral("-iv"), QString::fromLatin1(iv.toHex()), QStringLiteral("-in"), gzPath, QStringLiteral("-out"),
       encPath},
      QString(), QString());
  // The next size uses the same file names, and the largest files need not stay on disk until the
  // end.
  QFile::remove(jsonPath);
  QFile::remove(gzPath);
  QFile::remove(encPath);

  Figures figures{gzipMs + encryptMs, gzipCommandMs + opensslMs};
  std::printf("%s cells: build %.1f ms, serialise %.1f ms, gzip-9 %.1f ms, AES+Base64 %.1f ms\n", label, buildMs,
              serialiseMs, gzipMs, encryptMs);
  std::printf("%s sizes: json %lld bytes, gzip %lld bytes, cipher text %lld chars; peak RSS %.1f MiB\n", label,
              static_cast<long long>(json.size()), static_cast<long long>(compressed.size()),
              static_cast<long long>(cipher.size()), peak);
  std::printf("%s commands: gzip -9 %.1f ms, openssl enc -aes-256-cbc %.1f ms; ratio %.3f\n", label, gzipCommandMs,
              opensslMs, figures.commandsMs > 0 ? figures.addonMs / figures.commandsMs : 0.0);
  std::fflush(stdout);
  if (keepDocument)
    *keepDocument = document;
  return figures;
}

void setAddonSetting(const QString& key, const QString& value)
{
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  settings.setValue(key, value);
  settings.endGroup();
}

// The whole request to the in-process stand-in service: check, upload, its decrypting and
// inflating, its answer.
void roundTrip(const QJsonObject& document, int cells)
{
  standin::Config config;
  // Both keys are new for each run and are written to the settings below, so that the runner and
  // the service use the same ones.
  config.signKey = standin::randomKey();
  config.payloadKey = standin::randomKey();
  config.maxCells = 10000000;
  config.maxRangeCells = 100000000;
  config.grantedTimeoutS = 600;
  standin::Service service(config);
  QString error;
  // A return of 0 means the service did not start; the round trip is then left out and the
  // remaining sizes are still measured.
  if (service.start(&error) == 0) {
    std::printf("round trip: the stand-in service did not start: %s\n", qPrintable(error));
    return;
  }
  // The CA file and the service settings are stored before the runner is created.
  KxSettings network;
  network.beginGroup(KCommonHttpAccess::extraCaSettingsGroup());
  network.setValue(KCommonHttpAccess::extraCaSettingsKey(), standin::Service::certificateDir() + "/ca.pem");
  network.endGroup();
  setAddonSetting(QStringLiteral("serviceUrl"), service.baseUrl().toString());
  setAddonSetting(QStringLiteral("signingKey"), QString::fromLatin1(config.signKey.toHex()));
  setAddonSetting(QStringLiteral("payloadKey"), QString::fromLatin1(config.payloadKey.toHex()));

  QNetworkAccessManager manager;
  KxTableRecognizeRunner runner(nullptr, RecognizeTable);
  runner.setNetworkAccessManager(&manager);
  QEventLoop loop;
  // Stays the printed result if the timer below ends the loop before an answer comes.
  RunnerResult outcome = RunnerNoTransport;
  QObject::connect(&runner, &KxTableRecognizeRunner::receiveDone, &loop, [&](RunnerResult result) {
    outcome = result;
    loop.quit();
  });
  QElapsedTimer clock;
  clock.start();
  // Wall-clock time, because it is subtracted from the service's own receive time; an elapsed
  // timer has no common origin with that.
  const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
  const QString task = QStringLiteral("datamining");
  runner.sendAnalysisRequest(document, KxTableRecognizeRunner::analysisUrl(task), task);
  // 600000 ms equals the 600 s the service is configured to grant; without it a lost answer would
  // keep the loop running for good.
  QTimer::singleShot(600000, &loop, &QEventLoop::quit);
  loop.exec();
  const double totalMs = msSince(clock);
  const standin::Exchange post = service.lastExchange(task);
  std::printf("round trip %d cells: result %d, %.1f ms in all (check, body, upload of %lld bytes, decrypt, "
              "inflate, answer of %lld bytes); the service had the request after %lld ms; its checks %s\n",
              cells, int(outcome), totalMs, static_cast<long long>(post.body.size()),
              static_cast<long long>(post.responseBody.size()), static_cast<long long>(post.receivedMs - startMs),
              post.failedCheck.isEmpty() ? "passed" : qPrintable(post.failedCheck));
  std::fflush(stdout);
  service.stop();
}

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QTemporaryDir work;
  // Comes before roundTrip writes settings, so the store is in the temporary directory by then.
  KxSettings::setStoreDirectory(work.path());
  KDcInfoCDetail::setVersion(QStringLiteral("12.1.0.17"));
  QByteArray key;
  KAesCodec::generateAesKey(key, 32);

  measure("100k", 100000, key, work, nullptr);
  QJsonObject million;
  // Only this size supplies the ratio on the last line and the document for the round trip.
  const Figures figures = measure("1M", 1000000, key, work, &million);
  roundTrip(million, 1000000);
  // Releases the 1M document first; resetting the peak cannot remove memory still held, so it
  // would count in the 4.43M figure.
  million = QJsonObject();
  measure("4.43M", 4430000, key, work, nullptr);

  std::printf("body_vs_gzip_openssl: %.3f\n", figures.commandsMs > 0 ? figures.addonMs / figures.commandsMs : 0.0);
  return 0;
}
