// The interpretation page's bridge with the module's own analysis against the stand-in
// service: the understanding request and its answers, stale answers, the page's report,
// inserts through a recording writer and through the workbook, likes, chart types and the exit.

#include "InterpretationFixture.h"

#include "analysis/understand/IReportPartWriter.h"
#include "analysis/understand/ISmartUnderstand.h"
#include "analysis/understand/KUnderstand.h"
#include "recognition/AnswerDocument.h"

#include <hostshell/HostTestMain.h>
#include <oleaut/oleholders.h>
#include <qor/KDcInfoC.h>
#include <qsom/IQsChart.h>
#include <qsom/IQsShapes.h>
#include <zazirod/KPluginsSettings.h>

#include <QJsonArray>

namespace {

// Name under which startPage() registers the push callback. The page records its calls by callback
// name, so pushes() can pick out reports and leave the "onStart" answers aside.
const QString kPush = QStringLiteral("onUnderstand");

// A report whose list holds arrays nested one level past the JSON limit.
QJsonObject deepReport()
{
  // Starts as one empty array, and each pass below wraps it once more. If the limit were 4, three
  // passes would make four arrays, and the object returned around them would be the fifth level.
  QJsonArray nested;
  for (int level = 1; level < MaxAnswerDepth; ++level) {
    QJsonArray outer;
    outer.append(nested);
    nested = outer;
  }
  return QJsonObject{{QStringLiteral("reportDictList"), nested}};
}

// Records what the report hands it and answers as told; reads the bridge's inserting flag
// while it writes, as the host's sheet-switch handling does.
class RecordingWriter : public IReportPartWriter
{
public:
  // The bridge may be null; each write then records false for the inserting flag.
  explicit RecordingWriter(KxQsInterpretationJsApi* bridge) : m_bridge(bridge) {}
  // Returned for each write until a test changes it. A failing answer is still recorded and still
  // hands out a sheet name, so the bridge itself has to ignore that name.
  HRESULT answer = S_OK;
  // One entry per write as chartType|insertType|isNewSheet|selectStart, with the two flags as 0 or
  // 1. "||0|1" is a write with neither text given, not onto a new sheet, with selectStart set.
  QStringList calls;
  // Runs parallel to calls: entry n is the bridge's flag during write n.
  QList<bool> insertingSeen;
  int eventsBefore = -1;

  HRESULT writePart(const KReportPart&, const QString& chartType, const QString& insertType, bool isNewSheet,
                    QString* newSheetName, bool selectStart) override
  {
    calls << QStringLiteral("%1|%2|%3|%4").arg(chartType, insertType).arg(isNewSheet).arg(selectStart);
    insertingSeen << (m_bridge && m_bridge->IsInserting());
    eventsBefore = Host::instance()->usageEvents()->events().size();
    // The name comes from the count of writes so far, this one and failed ones included. After two
    // failures the third write therefore gives "Chart3", which shows which write the name came
    // from.
    if (isNewSheet && newSheetName)
      *newSheetName = QStringLiteral("Chart%1").arg(calls.size());
    return answer;
  }

private:
  // A QPointer, because the report shares ownership of the writer and the bridge may be destroyed
  // first; it then reads as null instead of dangling.
  QPointer<KxQsInterpretationJsApi> m_bridge;
};

// Picks the conclusion events with the given action. A missing property reads as an empty text, so
// passing QString() selects the events without an action, which answers() uses to tell a request's
// outcome from the "countshow" event of each part.
QList<KDcInfoC::Event> conclusionEvents(const QString& action)
{
  QList<KDcInfoC::Event> out;
  for (const KDcInfoC::Event& event : eventsNamed(QStringLiteral("xo_qs_analyse_conclusion"))) {
    if (event.props.value(QStringLiteral("action")) == action)
      out << event;
  }
  return out;
}

// Writes to the same group and key that popupSetting() reads. With 0 an insert into a new sheet is
// answered without newSheetName; cleanup() puts back 1.
void setPopupSetting(int value)
{
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  settings.setValue(QStringLiteral("notShowInsertNewSheetPopup"), value);
  settings.endGroup();
}

int popupSetting()
{
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  // The default of -1 tells a key that was never written from a stored 0 or 1.
  const int value = settings.value(QStringLiteral("notShowInsertNewSheetPopup"), -1).toInt();
  settings.endGroup();
  return value;
}

// A null sheet or a failed call gives an empty text, so a caller's comparison with a real name
// fails instead of crashing.
QString nameOf(IQsWorksheet* sheet)
{
  BStr name;
  if (!sheet || FAILED(sheet->getName(name.put())))
    return QString();
  return name.toQString();
}

// The charts among the sheet's shapes.
int chartCount(IQsWorksheet* sheet)
{
  QsPtr<IQsShapes> shapes;
  // Stays 0 for a sheet without shapes. A null sheet or a failing call returns -1 instead, so a
  // check for a number of charts cannot pass by accident.
  long count = 0;
  if (!sheet || FAILED(sheet->getShapes(0, shapes.put())) || !shapes || FAILED(shapes->count(&count)))
    return -1;
  int charts = 0;
  // The shapes collection is indexed from 1, so the last index is count itself.
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsShape> shape;
    QsPtr<IQsChart> chart;
    // A shape counts only when it yields a chart object; other shapes, and those that cannot be
    // read, are skipped.
    if (SUCCEEDED(shapes->item(Variant::fromInt(int(i)).get(), shape.put())) && shape &&
        SUCCEEDED(shape->getChart(chart.put())) && chart)
      ++charts;
  }
  return charts;
}

QJsonObject answerOf(const zazirod::KxPageAnswer& answer)
{
  // The page answers with a Json::Value while the tests compare Qt JSON, so the value goes through
  // its text. A result that is not an object becomes an empty object.
  return QJsonDocument::fromJson(QByteArray::fromStdString(answer.result.toStyledString())).object();
}

} // namespace

// QtTest runs each slot once per row of its _data function, with cleanup() after each row. The
// service is shared by the whole run, while each test opens its own workbook through the fixture,
// so whatever a test changes in the service or the settings must be undone in cleanup().
class TestInterpretationBridge : public QObject
{
  Q_OBJECT

  std::unique_ptr<ServiceFixture> m_service;
  InterpretationFixture m_fixture;

  KxQsInterpretationJsApi* bridge() const { return m_fixture.bridge(); }
  zazirod::KxWebPage* page() const { return m_fixture.page(); }
  ISmartAnalysis* analysis() const { return m_fixture.analysis(); }

  // The analysis sheet with a pivot of amount by region, shown.
  bool openPivotSheet()
  {
    // The chain stops at the first step that fails, and the fields come after the sheet they are
    // added to. The last check matters because an empty analysis is answered without any request,
    // which would make the service scripts in the tests meaningless.
    return m_fixture.open() && SUCCEEDED(analysis()->newAnalysisSheet()) &&
           SUCCEEDED(analysis()->addField(QStringLiteral("region"), false, false, false)) &&
           SUCCEEDED(analysis()->addField(QStringLiteral("amount"), false, false, false)) &&
           !analysis()->isAnalysisEmpty();
  }

  // The page leaves both callbacks, as it does when it starts.
  void startPage()
  {
    // Registers kPush and answers on "onStart". The records and usage events are cleared
    // afterwards, so a test counts only what its own steps cause. Clearing first would leave the
    // "onStart" answer in the records.
    page()->call(QStringLiteral("startDataUnderstand"), {{QStringLiteral("updateCallback"), kPush}},
                 QStringLiteral("onStart"));
    page()->clearRecords();
    Host::instance()->usageEvents()->clear();
  }

  // Parsed afresh from the page's records at each call, in the order they are kept; clearRecords()
  // empties it.
  QList<QJsonObject> pushes() const
  {
    QList<QJsonObject> out;
    for (const zazirod::KxPageCallback& callback : page()->callbacks(kPush))
      out << resultOf(callback);
    return out;
  }

  // Requests the understanding and waits for its answer.
  bool understand()
  {
    // The spy must exist before the request, because some answers come inside doUnderstand()
    // itself, for example for an empty analysis. In that case the size is already 1 and the wait
    // is skipped; waiting would time out, as no second signal follows. More than one signal counts
    // as a failure.
    QSignalSpy received(bridge(), &KxQsInterpretationJsApi::receiveData);
    bridge()->doUnderstand();
    return received.size() == 1 || (received.wait(30000) && received.size() == 1);
  }

  // Runs the deferred deletes: a runner freed on its path is gone then.
  static void runDeferredDeletes()
  {
    // Deferred deletes are normally left until control returns to the event loop, and
    // processEvents() called from a test may not run them. Sending this event type explicitly,
    // with nullptr for all receivers, makes liveRunnerCount() meaningful right after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Runs a page operation that answers before call() returns and gives its result as Qt JSON.
  QJsonObject call(const QString& op, const QVariantMap& args)
  {
    return answerOf(page()->call(op, args));
  }

  // Asked from the analysis each time, since deleteSheetUnderstanding() and removing the analysis
  // can end the report behind an earlier pointer.
  ISmartUnderstand* sheetReport() const { return analysis()->sheetUnderstanding(); }

  // The id of the analysis sheet report's first part with chart data.
  QString firstChartPart() const
  {
    // Looks the part up instead of assuming "mountNode1", because a part without chart data would
    // not take the insert to the chart call. Returns an empty text when no part has any, which the
    // caller must check.
    QJsonArray parts;
    sheetReport()->toJsonArray(parts);
    for (const QJsonValue& part : parts) {
      if (part.toObject().contains(QLatin1String("chartData")))
        return part.toObject().value(QLatin1String("chartName")).toString();
    }
    return QString();
  }

  // Compares names exactly, including case, and returns an owning pointer, or null when nothing
  // matches. If sheetCount() gives -1 the loop does not run and the result is null as well.
  QsPtr<IQsWorksheet> sheetNamed(const QString& name) const
  {
    QsPtr<IQsSheets> sheets;
    if (FAILED(m_fixture.book()->getWorksheets(sheets.put())) || !sheets)
      return nullptr;
    for (int i = 1; i <= sheetCount(); ++i) {
      QsPtr<IQsWorksheet> sheet;
      if (SUCCEEDED(sheets->item(Variant::fromInt(i).get(), sheet.put())) && nameOf(sheet.get()) == name)
        return sheet;
    }
    return nullptr;
  }

  // Returns -1 when the sheets cannot be had, so a failure is not mistaken for an empty workbook.
  int sheetCount() const
  {
    QsPtr<IQsSheets> sheets;
    int count = -1;
    if (SUCCEEDED(m_fixture.book()->getWorksheets(sheets.put())) && sheets)
      sheets->count(&count);
    return count;
  }

private slots:
  void initTestCase()
  {
    // A port of 0 means the service did not start; its error text then becomes the failure
    // message, and QtTest runs none of the tests.
    m_service = std::make_unique<ServiceFixture>();
    QVERIFY2(m_service->port != 0, qPrintable(m_service->error));
    InterpretationFixture::usePageHost();
    // The main window gets its active view only once events have run, so this spins the event loop
    // until the view exists.
    QVERIFY(QTest::qWaitFor([] { return Host::instance()->mainWindow()->getActiveCoreView() != nullptr; }));
  }

  // Runs after each row, a failed one too. The checks return from the test on failure, so a test
  // cannot be relied on to restore anything at its own end.
  void cleanup()
  {
    m_fixture.close();
    // The network error row scripts a sticky action, which would otherwise answer the requests of
    // later tests too.
    m_service->service->clearScripts();
    // The "noPayloadKey" row blanks this setting; it is written back in hex from the service's own
    // configuration.
    ServiceFixture::setAddonSetting(QStringLiteral("payloadKey"), QString::fromLatin1(m_service->config.payloadKey.toHex()));
    setPopupSetting(1);
    // Delivers what is still posted now, so that it does not arrive during the next test.
    QCoreApplication::processEvents();
  }

  void cleanupTestCase() { m_service.reset(); }

  void startDataUnderstand_data()
  {
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("callback");
    QTest::addColumn<QString>("answer"); // "" none
    QTest::addColumn<bool>("pushed");     // the report reached the page once loaded
    // Without a callback for the answer nothing is answered, and the push callback given in the
    // arguments is not kept either.
    QTest::newRow("no callback") << QVariantMap{{"updateCallback", kPush}} << "" << "" << false;
    QTest::newRow("only callback") << QVariantMap{} << "onStart" << R"({"msg":"params error","status":false})" << false;
    // A number is refused just like a missing name; it is not converted to the text "5".
    QTest::newRow("not a text") << QVariantMap{{"updateCallback", 5}} << "onStart"
                                << R"({"msg":"params error","status":false})" << false;
    QTest::newRow("both") << QVariantMap{{"updateCallback", kPush}} << "onStart"
                          << R"({"msg":"Understand start success.","status":true})" << true;
  }
  void startDataUnderstand()
  {
    QFETCH(QVariantMap, args);
    QFETCH(QString, callback);
    QFETCH(QString, answer);
    QFETCH(bool, pushed);
    QVERIFY(openPivotSheet());
    page()->call(QStringLiteral("startDataUnderstand"), args, callback);
    const QList<zazirod::KxPageCallback> answers = page()->callbacks(QStringLiteral("onStart"));
    QCOMPARE(answers.size(), answer.isEmpty() ? 0 : 1);
    if (!answer.isEmpty())
      QCOMPARE(compactText(resultOf(answers.first())), answer.toUtf8());
    // The push callback is stored only by a start that succeeded; after a refused one it stays
    // empty.
    QCOMPARE(bridge()->understandDataCallback(), pushed ? kPush : QString());
    // The report is not loaded yet: nothing is pushed until its answer is read.
    QVERIFY(page()->callbacks(kPush).isEmpty());

    // The request finishes with receiveData even when no push callback was stored; then there is
    // just nothing to push.
    QVERIFY(understand());
    QCOMPARE(pushes().size(), pushed ? 1 : 0);
    // The report's answer must not call "onStart" again; it goes to the push callback alone.
    QCOMPARE(page()->callbacks(QStringLiteral("onStart")).size(), answers.size());
    if (pushed)
      QVERIFY(pushes().first().value("data").toObject().value("reportDictList").toArray().size() > 0);
  }

  void answers_data()
  {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("push"); // the push without "data", compact
    QTest::addColumn<int>("parts");    // -1: null, -2: the service's parts, else none pushed
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("postGeneral"); // "" not emitted
    QTest::addColumn<QStringList>("conclusion"); // key=value pairs of the conclusion event; empty: none

    // The request never gets an answer, so the report stays unloaded and the event gives "offline"
    // as the reason. The pair cell_count_1=0 is a marker: answers() skips its value and checks
    // instead that the event's count is above 0.
    QTest::newRow("network error") << "status500"
                                   << R"({"msg":"parse result failed. ","noNetwork":true,"panelType":"analysis","status":false})"
                                   << 0 << false << "" << QStringList{"conclufail_reason=offline", "cell_count_1=0"};
    // With an empty key the page gets a success with a null list, the report counts as loaded, and
    // no conclusion event is sent.
    QTest::newRow("nothing to send") << "noPayloadKey" << R"({"panelType":"analysis","status":true})" << -1 << true
                                     << "" << QStringList{};
    // A refusal is a valid answer, so the report counts as loaded although the push has status
    // false. This sets it apart from the network and parse failures, which leave it unloaded.
    QTest::newRow("refused") << "refuse"
                             << R"({"msg":"understand nopass. ","noPass":true,"panelType":"analysis","status":false})"
                             << 0 << true << "" << QStringList{"conclufail_reason=excessive_date", "if_conclusion=0"};
    QTest::newRow("isPass missing counts as passed")
        << "omitIsPass" << R"({"panelType":"analysis","status":true})" << -2 << true << "true"
        << QStringList{"if_conclusion=1"};
    // This row and the next four fail while the answer is being read. They share one outcome: a
    // push without panelType, a report that stays unloaded, no postGeneral and no conclusion
    // event.
    QTest::newRow("no data key") << "noDataKey" << R"({"msg":"parse result failed. ","status":false})" << 0 << false
                                 << "" << QStringList{};
    QTest::newRow("data not an object") << "dataNotObject" << R"({"msg":"parse result failed. ","status":false})" << 0
                                        << false << "" << QStringList{};
    QTest::newRow("corrupt cipher") << "corrupt" << R"({"msg":"parse result failed. ","status":false})" << 0 << false
                                    << "" << QStringList{};
    QTest::newRow("report nested past the JSON limit")
        << "deepPayload" << R"({"msg":"parse result failed. ","status":false})" << 0 << false << "" << QStringList{};
    QTest::newRow("report not an object") << "wrongShape" << R"({"msg":"parse result failed. ","status":false})" << 0
                                          << false << "" << QStringList{};
    // An empty script name matches no branch in answers(), so the service replies with its own
    // parts.
    QTest::newRow("real parts") << "" << R"({"panelType":"analysis","status":true})" << -2 << true << "true"
                                << QStringList{"if_conclusion=1"};
    // A list without parts is still a success, but it is pushed as null and not as an empty array,
    // and postGeneral is emitted with false.
    QTest::newRow("empty list") << "emptyPayload" << R"({"panelType":"analysis","status":true})" << -1 << true
                                << "false" << QStringList{"if_conclusion=0", "conclufail_reason=noconclusion"};
  }
  void answers()
  {
    QFETCH(QString, script);
    QFETCH(QString, push);
    QFETCH(int, parts);
    QFETCH(bool, loaded);
    QFETCH(QString, postGeneral);
    QFETCH(QStringList, conclusion);
    QVERIFY(openPivotSheet());
    startPage();
    standin::Service& service = *m_service->service;
    // The script named "status500" makes the service drop the request, and keeps doing so for
    // every further one until the scripts are cleared.
    if (script == "status500")
      service.script("dataunderstand", standin::Action::drop(), standin::Service::Sticky);
    else if (script == "noPayloadKey")
      ServiceFixture::setAddonSetting(QStringLiteral("payloadKey"), QString());
    else if (script == "refuse")
      service.script("dataunderstand", standin::Action::refuse());
    else if (script == "omitIsPass")
      service.script("dataunderstand", standin::Action::omitIsPass());
    else if (script == "noDataKey")
      service.script("dataunderstand", standin::Action::noDataKey());
    else if (script == "dataNotObject")
      service.script("dataunderstand", standin::Action::dataNotObject());
    else if (script == "corrupt")
      service.script("dataunderstand", standin::Action::corrupt(QStringLiteral("badPadding")));
    else if (script == "deepPayload")
      service.script("dataunderstand", standin::Action::replacePayload(deepReport()));
    else if (script == "wrongShape")
      service.script("dataunderstand", standin::Action::wrongShape());
    else if (script == "emptyPayload")
      service.script("dataunderstand", standin::Action::emptyPayload());

    // The temporary owning pointer is released at the end of this statement, so the count taken
    // next holds no reference of the test's own. The workbook keeps the sheet alive.
    IQsWorksheet* requestSheet = m_fixture.analysisSheet().get();
    // Taken after startPage(), so it already includes the report's reference.
    const ULONG references = QsHost::references(requestSheet);
    // postGeneral is expected only for an answer whose list was accepted, and its argument says
    // whether that list has parts.
    QSignalSpy general(bridge(), &KxQsInterpretationJsApi::postGeneral);
    QVERIFY(understand());

    const QList<QJsonObject> all = pushes();
    QCOMPARE(all.size(), 1);
    QJsonObject result = all.first();
    // Taking "data" out leaves a small object that can be compared as text, while the parts are
    // checked separately below.
    const QJsonObject data = result.take(QStringLiteral("data")).toObject();
    // QJsonObject keeps its keys sorted, so the expected texts in the rows must list their keys
    // alphabetically.
    QCOMPARE(compactText(result), push.toUtf8());
    if (parts == -1) {
      QVERIFY(data.value("reportDictList").isNull());
    } else if (parts == -2) {
      const QJsonArray list = data.value("reportDictList").toArray();
      QVERIFY(!list.isEmpty());
      // The page must get as many parts as the report holds, and one "countshow" event is sent for
      // each of them.
      QCOMPARE(list.size(), sheetReport()->partCount());
      QCOMPARE(list.first().toObject().value("chartName").toString(), QStringLiteral("mountNode1"));
      QCOMPARE(conclusionEvents("countshow").size(), list.size());
    }
    if (result.value("status").toBool() && parts != 0) {
      const bool nothingSent = script == "noPayloadKey";
      // The default of true makes a missing key fail this check instead of passing as false.
      QCOMPARE(data.value("isAnalysisEmpty").toBool(true), false);
      // The pivot does have a region, yet hasDimension is false when nothing was sent.
      QCOMPARE(data.value("hasDimension").toBool(), !nothingSent);
    }
    QCOMPARE(bool(sheetReport()->isLoaded()), loaded);
    QCOMPARE(general.size(), postGeneral.isEmpty() ? 0 : 1);
    if (!postGeneral.isEmpty())
      QCOMPARE(general.first().first().toBool(), postGeneral == "true");

    const QList<KDcInfoC::Event> events = conclusionEvents(QString());
    QCOMPARE(events.size(), conclusion.isEmpty() ? 0 : 1);
    for (const QString& pair : conclusion) {
      const QStringList keyValue = pair.split('=');
      if (keyValue.first() == "cell_count_1")
        continue; // the cells counted for the request, checked below
      QCOMPARE(events.first().props.value(keyValue.first()), keyValue.last());
    }
    if (script == "status500")
      QVERIFY(events.first().props.value("cell_count_1").toInt() > 0);

    // The runner is freed on every path, with its reference to the request sheet. The
    // report (made when the page started) and its parts hold their own: let them go.
    runDeferredDeletes();
    QCOMPARE(bridge()->liveRunnerCount(), 0);
    analysis()->deleteSheetUnderstanding();
    // One less than at the start: if the count was 5 with the report alive, it must be 4 now. A
    // runner that kept its reference would leave it at 5.
    QCOMPARE(QsHost::references(requestSheet), references - 1);
  }

  void emptyAnalysisIsAnsweredAtOnce()
  {
    QVERIFY(m_fixture.open());
    QVERIFY(SUCCEEDED(analysis()->newAnalysisSheet()));
    startPage();
    // The counter runs on across tests, so only its change says whether this test sent a request.
    const int requests = m_service->service->counters().value(QStringLiteral("dataunderstand"));
    QSignalSpy received(bridge(), &KxQsInterpretationJsApi::receiveData);
    bridge()->doUnderstand();
    // Checked without waiting, which proves that the answer came inside doUnderstand().
    QCOMPARE(received.size(), 1);
    QCOMPARE(pushes().size(), 1);
    QCOMPARE(compactText(pushes().first()),
             QByteArray(R"({"data":{"hasDimension":false,"isAnalysisEmpty":true,"reportDictList":null},"panelType":"analysis","status":true})"));
    // An empty analysis counts as loaded even though the service was never asked.
    QVERIFY(sheetReport()->isLoaded());
    QCOMPARE(m_service->service->counters().value(QStringLiteral("dataunderstand")), requests);
    runDeferredDeletes();
    QCOMPARE(bridge()->liveRunnerCount(), 0);
  }

  void withoutAnalysisOnlyReceiveData()
  {
    QVERIFY(m_fixture.open());
    startPage();
    // Removed after the callbacks were registered, so the silence checked below is not due to a
    // missing callback.
    QVERIFY(SUCCEEDED(smartAnalysisManager->removeAnalysis(analysis())));
    QSignalSpy received(bridge(), &KxQsInterpretationJsApi::receiveData);
    bridge()->doUnderstand();
    QCOMPARE(received.size(), 1);
    QVERIFY(page()->callbacks().isEmpty());
    runDeferredDeletes();
    QCOMPARE(bridge()->liveRunnerCount(), 0);
    // The page learns there is nothing to show when it asks.
    bridge()->updateUnderstandData();
    QCOMPARE(compactText(pushes().first()), QByteArray(R"({"msg":"find worksheet failed.","status":false})"));
  }

  void staleAnswers_data()
  {
    QTest::addColumn<QString>("change");
    QTest::newRow("analysis ended") << "end";
    QTest::newRow("sheet switched") << "switch";
    QTest::newRow("request sheet deleted") << "delete";
  }
  void staleAnswers()
  {
    QFETCH(QString, change);
    QVERIFY(openPivotSheet());
    startPage();
    // An owning pointer, unlike in answers(), so the sheet object outlives its deletion from the
    // workbook and its references can still be read. The count below includes this one.
    QsPtr<IQsWorksheet> requestSheet = m_fixture.analysisSheet();
    const ULONG references = QsHost::references(requestSheet.get());
    QSignalSpy received(bridge(), &KxQsInterpretationJsApi::receiveData);
    QSignalSpy general(bridge(), &KxQsInterpretationJsApi::postGeneral);
    // The change comes while the service holds the request.
    m_service->service->script("dataunderstand", standin::Action::delay(500));
    // The counter is read before the request and must rise before the change is made. Otherwise
    // the change could come before the request was out, and its answer would not be stale.
    const int requests = m_service->service->counters().value(QStringLiteral("dataunderstand"));
    bridge()->doUnderstand();
    QVERIFY(QTest::qWaitFor([&] { return m_service->service->counters().value(QStringLiteral("dataunderstand")) > requests; }, 30000));
    // Fetched before the change and used only in the "switch" row; in the "end" row the analysis
    // that owns it is gone.
    ISmartUnderstand* report = sheetReport();
    if (change == "end") {
      smartAnalysisManager->removeAnalysis(analysis());
    } else if (change == "switch") {
      m_fixture.sourceSheet()->makeActive();
    } else {
      // Another sheet is made active first, so the sheet being deleted is not the active one.
      m_fixture.sourceSheet()->makeActive();
      QVERIFY(documents()->deleteSheet(requestSheet.get()));
    }
    // A stale answer still ends with exactly one receiveData, so whoever waits for it is released.
    // Nothing reaches the page, and neither postGeneral nor a usage event follows.
    QVERIFY(received.wait(30000));
    QCOMPARE(received.size(), 1);
    QVERIFY(page()->callbacks().isEmpty());
    QCOMPARE(general.size(), 0);
    QVERIFY(Host::instance()->usageEvents()->events().isEmpty());
    if (change == "switch")
      QVERIFY(!report->isLoaded());
    runDeferredDeletes();
    QCOMPARE(bridge()->liveRunnerCount(), 0);
    // The runner's own reference is given back.
    if (change != "end")
      QCOMPARE(QsHost::references(requestSheet.get()), references);
  }

  void sourceSheetShowsRecommendations()
  {
    QVERIFY(openPivotSheet());
    // The active sheet decides which report is asked for: on the source sheet it is the
    // recommendations, although an analysis sheet with a pivot exists.
    m_fixture.sourceSheet()->makeActive();
    startPage();
    const int requests = m_service->service->counters().value(QStringLiteral("dataunderstand"));
    QVERIFY(understand());
    // Recommendations take a service request of their own, exactly one.
    QCOMPARE(m_service->service->counters().value(QStringLiteral("dataunderstand")), requests + 1);
    QCOMPARE(pushes().size(), 1);
    const QJsonObject result = pushes().first();
    QCOMPARE(result.value("panelType").toString(), QStringLiteral("recommend"));
    const QJsonArray list = result.value("data").toObject().value("reportDictList").toArray();
    QCOMPARE(list.size(), analysis()->recommendUnderstanding()->partCount());
    // The answer is not kept for the analysis sheet.
    QVERIFY(!sheetReport()->isLoaded());
  }

  void inserts()
  {
    QVERIFY(openPivotSheet());
    startPage();
    QVERIFY(understand());
    ISmartUnderstand* report = sheetReport();
    QVERIFY(report->partCount() >= 1);
    // Shared with the report, so the test can read the records and change the answer while the
    // report writes through it.
    auto writer = std::make_shared<RecordingWriter>(bridge());
    dynamic_cast<KUnderstand*>(report)->setPartWriter(writer);
    // Drops the events of the understanding, so the counts below start at zero.
    Host::instance()->usageEvents()->clear();
    const QVariantMap newSheet{{"chartName", "mountNode1"}, {"chartType", "bar"}, {"isNewSheet", true}};

    // A write that wrote nothing fails, keeps the offer and reports no insert.
    for (HRESULT failure : {HRESULT(S_FALSE), HRESULT(E_FAIL)}) {
      // S_FALSE passes a SUCCEEDED check, so the bridge has to treat it as a failure explicitly.
      // With it and E_FAIL the writer has been called twice by the end of this loop.
      writer->answer = failure;
      QCOMPARE(compactText(call("insertDataUnderstand", newSheet)),
               QByteArray(R"({"msg":"can not insert this chart.","status":false})"));
    }
    QVERIFY(!bridge()->IsInserting());
    QVERIFY(!analysis()->isContentInserted());
    QVERIFY(bridge()->offersNewSheetName());
    QCOMPARE(eventsNamed("xo_qs_analyse_apply").size(), 1); // before the first insert only
    QCOMPARE(conclusionEvents("insert").size(), 0);

    writer->answer = S_OK;
    // The name is "Chart3" because the two failed writes were counted too. It reaches the page
    // only now, as failures do not use up the offer.
    QCOMPARE(compactText(call("insertDataUnderstand", newSheet)), QByteArray(R"({"newSheetName":"Chart3","status":true})"));
    // The flag was up during all three writes into a new sheet, and is down again once each call
    // has returned.
    QCOMPARE(writer->insertingSeen, (QList<bool>{true, true, true}));
    QVERIFY(!bridge()->IsInserting());
    QVERIFY(analysis()->isContentInserted());
    QCOMPARE(conclusionEvents("insert").size(), 1);
    QCOMPARE(conclusionEvents("insert").first().props.value("insert_site"), QStringLiteral("newsheet"));
    // Offered once in the bridge's life, whatever the setting.
    QCOMPARE(compactText(call("insertDataUnderstand", newSheet)), QByteArray(R"({"status":true})"));
    QCOMPARE(compactText(call("insertDataUnderstand", {{"chartName", "mountNode1"}})), QByteArray(R"({"status":true})"));
    // A write onto the existing sheet does not raise the flag, since no new sheet comes up that
    // the host's sheet-switch handling would have to ignore.
    QCOMPARE(writer->insertingSeen.last(), false);
    // The call gave only the chart name: the missing texts arrive empty, isNewSheet as false, and
    // selectStart is set.
    QCOMPARE(writer->calls.last(), QStringLiteral("||0|1"));
    // Still one event after five writes, two of them failed.
    QCOMPARE(eventsNamed("xo_qs_analyse_apply").size(), 1);

    // A part that does not exist is not written.
    const int calls = writer->calls.size();
    QCOMPARE(compactText(call("insertDataUnderstand", {{"chartName", "mountNode99"}})),
             QByteArray(R"({"msg":"can not insert this chart.","status":false})"));
    QCOMPARE(writer->calls.size(), calls);
    // An empty name is refused as a parameter error, unlike a name that matches no part, which is
    // a failed insert.
    QCOMPARE(compactText(call("insertDataUnderstand", {{"chartName", ""}})),
             QByteArray(R"({"msg":"params error","status":false})"));
  }

  // The report's own workbook writer: a chart the host cannot make leaves the workbook as it
  // was and the page is told; once the host can, the same insert draws the chart.
  void insertThroughTheWorkbook_data()
  {
    QTest::addColumn<bool>("isNewSheet");
    QTest::newRow("onto the analysis sheet") << false;
    QTest::newRow("into a new sheet") << true;
  }
  void insertThroughTheWorkbook()
  {
    QFETCH(bool, isNewSheet);
    QVERIFY(openPivotSheet());
    startPage();
    QVERIFY(understand());
    const QString partId = firstChartPart();
    QVERIFY(!partId.isEmpty());
    const QVariantMap insert{{"chartName", partId}, {"chartType", "bar"}, {"insertType", "chart"},
                             {"isNewSheet", isNewSheet}};
    // A text of the whole workbook, so a sheet or shape left over from the failed insert shows up
    // as a difference.
    const QString before = documents()->dump(m_fixture.book().get());
    const int sheets = sheetCount();

    // The fault is set to repeat, so a second try within the same insert could not succeed either.
    documents()->faults().fail(QStringLiteral("IQsShapes::addChart"), E_FAIL, QsFaults::Always);
    const QJsonObject failed = call("insertDataUnderstand", insert);
    // Cleared before the first check, because a failing check returns at once and would leave the
    // fault armed.
    documents()->faults().clearAll();
    QCOMPARE(compactText(failed), QByteArray(R"({"msg":"can not insert this chart.","status":false})"));
    // For the "into a new sheet" row this also means that a sheet added for the chart has been
    // taken away again.
    QCOMPARE(documents()->dump(m_fixture.book().get()), before);
    QCOMPARE(activeSheetOf(m_fixture.window()).get(), static_cast<IKWorksheet*>(m_fixture.analysisSheet().get()));
    QVERIFY(!analysis()->isContentInserted());
    // The failed insert leaves the offer open, so the next one can still return newSheetName,
    // which is needed below to find the chart.
    QVERIFY(bridge()->offersNewSheetName());
    QCOMPARE(conclusionEvents("insert").size(), 0);

    const QJsonObject done = call("insertDataUnderstand", insert);
    QCOMPARE(done.value("status").toBool(), true);
    // Exactly one sheet more in total for the new-sheet row; a leftover from the failed attempt
    // would make it two.
    QCOMPARE(sheetCount(), sheets + (isNewSheet ? 1 : 0));
    const QString chartSheet = isNewSheet ? done.value("newSheetName").toString() : nameOf(m_fixture.analysisSheet().get());
    // A name that matches no sheet gives a null pointer here, and chartCount() turns that into -1,
    // so a wrong name fails the check.
    QCOMPARE(chartCount(sheetNamed(chartSheet).get()), 1);
    QVERIFY(analysis()->isContentInserted());
    QCOMPARE(conclusionEvents("insert").size(), 1);
  }

  void newSheetOfferFollowsTheSetting()
  {
    QVERIFY(openPivotSheet());
    startPage();
    QVERIFY(understand());
    auto writer = std::make_shared<RecordingWriter>(bridge());
    dynamic_cast<KUnderstand*>(sheetReport())->setPartWriter(writer);
    // The writer still hands out a name, but with the setting at 0 the answer leaves it out.
    setPopupSetting(0);
    const QVariantMap newSheet{{"chartName", "mountNode1"}, {"isNewSheet", true}};
    QCOMPARE(compactText(call("insertDataUnderstand", newSheet)), QByteArray(R"({"status":true})"));
    // The first successful insert uses up the offer even though the page never saw a name. That is
    // why going back to 1 below does not bring it back.
    QVERIFY(!bridge()->offersNewSheetName());
    setPopupSetting(1);
    QCOMPARE(compactText(call("insertDataUnderstand", newSheet)), QByteArray(R"({"status":true})"));
  }

  void exitInsertNewSheet_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("sourceActive");
    // The setting column is the value expected afterwards. Only an empty name turns it to 0; with
    // a sheet name it reads 1, as cleanup() left it.
    QTest::newRow("empty name") << "" << 0 << false;
    QTest::newRow("exact name") << "Sheet1" << 1 << true;
    // Sheet names are matched with case, so "sheet1" does not activate "Sheet1"; the page is still
    // answered with success.
    QTest::newRow("near miss") << "sheet1" << 1 << false;
  }
  void exitInsertNewSheet()
  {
    QFETCH(QString, name);
    QFETCH(int, setting);
    QFETCH(bool, sourceActive);
    QVERIFY(openPivotSheet());
    // The rows rely on this name; with another one the exact row would fail for the wrong reason.
    QCOMPARE(nameOf(m_fixture.sourceSheet().get()), QStringLiteral("Sheet1"));
    QCOMPARE(compactText(call("exitInsertNewSheet", {{"activeSheet", name}})), QByteArray(R"({"status":true})"));
    QCOMPARE(popupSetting(), setting);
    QCOMPARE(activeSheetOf(m_fixture.window()).get() == analysis()->sourceSheet(), sourceActive);
  }

  void insertRecommendAnalysis()
  {
    QVERIFY(m_fixture.open());
    startPage();
    // Named: the recommendation's layout on a new analysis sheet, a field event per field.
    QCOMPARE(compactText(call("insertRecommendAnalysis", {{"chartName", "mountNode1"}})), QByteArray(R"({"status":true})"));
    // startPage() cleared the events, so these come from the recommendation's fields alone.
    const QList<KDcInfoC::Event> fields = eventsNamed("xo_qs_analyse_field");
    QVERIFY(!fields.isEmpty());
    for (const KDcInfoC::Event& event : fields)
      QCOMPARE(event.props.value("field_from"), QStringLiteral("recommend"));
    QCOMPARE(smartAnalysisManager->currentAnalysis(), analysis());

    // Off the source sheet.
    QCOMPARE(compactText(call("insertRecommendAnalysis", {{"chartName", "mountNode1"}})),
             QByteArray(R"({"msg":"avtivesheet not source sheet.","status":false})"));
    // Empty name: a new empty analysis sheet, answered at once.
    m_fixture.sourceSheet()->makeActive();
    // Clears what the named insert left behind, so the single push and the single click counted
    // below belong to the empty-name call.
    page()->clearRecords();
    Host::instance()->usageEvents()->clear();
    QCOMPARE(compactText(call("insertRecommendAnalysis", {{"chartName", ""}})), QByteArray(R"({"status":true})"));
    QVERIFY(activeSheetOf(m_fixture.window()).get() == analysis()->analysisSheet());
    QVERIFY(analysis()->isAnalysisEmpty());
    QCOMPARE(pushes().size(), 1);
    QVERIFY(pushes().first().value("data").toObject().value("reportDictList").isNull());
    const QList<KDcInfoC::Event> clicks = eventsNamed("xo_qs_analyse_pageclick");
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first().props.value("new_from"), QStringLiteral("recommend"));
    runDeferredDeletes();
    QCOMPARE(bridge()->liveRunnerCount(), 0);
  }

  void insertRecommendAnalysisWithoutAnalysisKeepsTheCurrent()
  {
    QVERIFY(m_fixture.open());
    // Opened after the fixture's workbook and without an analysis of its own. The operation must
    // fail for it and not fall back to the current analysis, which belongs to the first workbook.
    QsPtr<IQsWorkbook> other = documents()->openWorkbook(QStringLiteral("book Other\n| a |\n| 1 |\n"));
    QVERIFY(other);
    QCOMPARE(compactText(call("insertRecommendAnalysis", {{"chartName", ""}})),
             QByteArray(R"({"msg":"analysis object is null, make sure you have start a analysis.","status":false})"));
    QCOMPARE(smartAnalysisManager->currentAnalysis(), analysis());
    // This workbook was opened outside the fixture, so the test closes it itself.
    documents()->closeWorkbook(other.get());
  }

  void likeAndChartType_data()
  {
    QTest::addColumn<bool>("onSource");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("answer");
    const QString ok = R"({"status":true})";
    const QString noReport = R"({"msg":"get report failed.","status":false})";
    QTest::newRow("like") << true << "likeRecommendAnalysis" << QVariantMap{{"chartName", "mountNode2"}, {"like", false}} << ok;
    QTest::newRow("like true") << true << "likeRecommendAnalysis" << QVariantMap{{"chartName", "mountNode1"}, {"like", true}} << ok;
    // A missing "like" counts as true, as the check at the end of likeAndChartType() expects.
    QTest::newRow("like without like") << true << "likeRecommendAnalysis" << QVariantMap{{"chartName", "mountNode2"}} << ok;
    QTest::newRow("like no name") << true << "likeRecommendAnalysis" << QVariantMap{} << noReport;
    QTest::newRow("like missing part") << true << "likeRecommendAnalysis" << QVariantMap{{"chartName", "mountNode99"}}
                                       << noReport;
    QTest::newRow("like off source") << false << "likeRecommendAnalysis" << QVariantMap{{"chartName", "mountNode1"}}
                                     << R"({"msg":"avtivesheet not source sheet.","status":false})";
    QTest::newRow("chart type") << true << "changeChartType"
                                << QVariantMap{{"chartName", "mountNode1"}, {"chartType", "line"}} << ok;
    // A missing chart type is reported the same way as a missing part.
    QTest::newRow("chart type no type") << true << "changeChartType" << QVariantMap{{"chartName", "mountNode1"}}
                                        << noReport;
    QTest::newRow("chart type missing part") << true << "changeChartType"
                                             << QVariantMap{{"chartName", "mountNode99"}, {"chartType", "line"}}
                                             << noReport;
  }
  void likeAndChartType()
  {
    QFETCH(bool, onSource);
    QFETCH(QString, op);
    QFETCH(QVariantMap, args);
    QFETCH(QString, answer);
    QVERIFY(m_fixture.open());
    if (!onSource)
      QVERIFY(SUCCEEDED(analysis()->newAnalysisSheet()));
    // The recommendations are there without an understanding request, so their parts can be
    // compared before and after the call.
    ISmartUnderstand* recommendations = analysis()->recommendUnderstanding();
    QJsonArray before;
    recommendations->toJsonArray(before);
    QCOMPARE(compactText(call(op, args)), answer.toUtf8());
    QJsonArray after;
    recommendations->toJsonArray(after);
    // Read from the expected text, which holds "true" only for success. Successful likes are left
    // out of the comparison below, because setting a like to the value it already has changes
    // nothing.
    const bool done = answer.contains("true");
    // A failure changes nothing; a chart type is the part's type for the page from now on.
    if (op == "changeChartType" || !done)
      QCOMPARE(before != after, done);
    if (done && op == "likeRecommendAnalysis") {
      // "mountNode" has 9 letters and the ids count from 1, so "mountNode2" leaves 2 and gives
      // index 1.
      const int index = args.value("chartName").toString().mid(9).toInt() - 1;
      QCOMPARE(after.at(index).toObject().value("like").toBool(), args.value("like", true).toBool());
    }
  }

  void exitSmartAnalysisIsAnsweredOnItsContext()
  {
    QVERIFY(m_fixture.open());
    // The handler answers through the context it receives, during the signal. It captures only the
    // test object and no locals, so a later emission would not touch anything that has gone.
    connect(bridge(), &KxQsInterpretationJsApi::notifyExit, this, [this](KxWebViewJSContext& context) {
      Json::Value answer(Json::objectValue);
      answer["status"] = true;
      answer["by"] = "field list";
      bridge()->setResult(context, answer);
    });
    const zazirod::KxPageAnswer answer = page()->call(QStringLiteral("exitSmartAnalysis"));
    // Shows that the answer was set before call() returned.
    QVERIFY(answer.answered);
    QCOMPARE(compactText(answerOf(answer)), QByteArray(R"({"by":"field list","status":true})"));
  }

  void pageOperationsNeedAnAnalysis_data()
  {
    QTest::addColumn<QString>("op");
    for (const char* op : {"insertDataUnderstand", "insertRecommendAnalysis", "likeRecommendAnalysis", "changeChartType",
                           "exitInsertNewSheet"})
      QTest::newRow(op) << op;
  }
  void pageOperationsNeedAnAnalysis()
  {
    QFETCH(QString, op);
    QVERIFY(m_fixture.open());
    // The analysis is checked before the arguments: exitInsertNewSheet gets no activeSheet here
    // and still reports the missing analysis.
    smartAnalysisManager->removeAnalysis(analysis());
    QCOMPARE(compactText(call(op, {{"chartName", "mountNode1"}, {"chartType", "bar"}})),
             QByteArray(R"({"msg":"analysis object is null, make sure you have start a analysis.","status":false})"));
  }
};

// Supplies main(). The .moc file is included after it because the class with Q_OBJECT is declared
// in this source file and not in a header.
QS_HOST_TEST_MAIN(TestInterpretationBridge)
#include "tst_interpretationbridge.moc"
