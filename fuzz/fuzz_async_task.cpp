// The asynchronous task as the recognition runner carries it: after an admission check that
// grants it, the create answer and then each poll answer (the input's NUL-separated parts)
// come back through the transport; the runner's one report is then read as the field-list
// bridge reads a data-mining answer.
#include "CannedNetwork.h"

#include "analysis/model/AnalysisState.h"
#include "pages/DataminingAnswer.h"
#include "qor/KxSettings.h"
#include "recognition/KxTableRecognizeCheckRunner.h"
#include "recognition/KxTableRecognizeRunner.h"
#include "zazirod/KPluginsSettings.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Polls an input may answer after the create answer.
constexpr int MaxPolls = 8;

const char* const kDocument =
    R"json({"recommendChart":true,"selectionRangeList":[],"tableList":[{"cellCount":2,"tableEnd":[1,0],)json"
    R"json("tableIndex":"0","tableInfo":{"0":{"(0, 0)":{"content":"a"}},"1":{"(0, 0)":{"content":"1"}}},)json"
    R"json("tableStart":[0,0]}]})json";

struct Transport
{
  QTemporaryDir store;
  CannedNetwork network;
};

Transport* transport = nullptr;

void processEvents()
{
  for (int turn = 0; turn < 4; ++turn)
    QCoreApplication::processEvents();
}

// A poll timer is running and nothing else is under way.
bool waitsForPollTimer(const KxTableRecognizeRunner& runner)
{
  const KxTableRecognizeCheckRunner* check = runner.checkRunner();
  return !runner.isIdle() && !runner.currentAccess() && !(check && check->currentAccess());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static QCoreApplication app(*argc, *argv);
  transport = new Transport;  // for the whole run, left to the process
  KxSettings::setStoreDirectory(transport->store.path());
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  settings.setValue(QStringLiteral("serviceUrl"), QStringLiteral("https://service.invalid"));
  settings.setValue(QStringLiteral("signingKey"),
                    QStringLiteral("ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100"));
  // The key the data-mining seeds were sealed with.
  settings.setValue(QStringLiteral("payloadKey"),
                    QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"));
  settings.endGroup();
  transport->network.checkAnswer =
      R"({"result":"ok","data":{"is_pass":true,"is_range_pass_v1":true,"is_async_v1":true,"timeout":600}})";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray input(reinterpret_cast<const char*>(data), int(size));
  QList<QByteArray> answers = input.split('\0');
  if (answers.size() > MaxPolls + 1)
    return -1;  // not kept in the corpus
  CannedNetwork& network = transport->network;
  network.answers = answers;
  network.answered = 0;

  auto* runner = new KxTableRecognizeRunner(nullptr, RecognizeTable);
  runner->setNetworkAccessManager(&network);
  int reports = 0;
  RunnerResult reported = RunnerSuccess;
  QJsonDocument answer;
  QObject::connect(runner, &KxTableRecognizeRunner::receiveDone, [&](RunnerResult result, const QJsonDocument& doc) {
    ++reports;
    reported = result;
    answer = doc;
  });
  runner->prepareRequest(QJsonDocument::fromJson(kDocument).object());
  // A bound on the turns, so a request that never ends shows as a crash, not a time-out.
  for (int turn = 0;; ++turn) {
    if (turn > 64 * (MaxPolls + 2))
      __builtin_trap();
    processEvents();
    if (reports > 0)
      break;
    if (!waitsForPollTimer(*runner)) {
      if (runner->isIdle())
        __builtin_trap();  // nothing can report any more, and nothing was reported
      continue;
    }
    if (network.answered >= answers.size())
      break;  // still polling: the input has no answer left
    runner->doGetRequest();  // the poll timer's turn, without its wait
  }
  processEvents();
  if (reports > 1)
    __builtin_trap();  // one report per request
  if (reports == 1 && reported == RunnerSuccess) {
    // A finished task, or an answer read as having no payload.
    if (!answer.isObject())
      __builtin_trap();
    const QJsonObject task = answer.object();
    if (!task.isEmpty() && task.value(QLatin1String("status")) != QJsonValue(2))
      __builtin_trap();
    QJsonArray tables;
    const int state = pages::openDataminingAnswer(answer, tables);
    if ((state == AnalysisAccepted) == tables.isEmpty())
      __builtin_trap();
  }
  runner->release();
  // The runner, then its access objects, then their replies.
  for (int round = 0; round < 3; ++round)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (!network.children().isEmpty())
    __builtin_trap();  // a reply left behind grows with every input
  return 0;
}
