// Field edits and used fields through the stand-in page: each bridge's flags, the insert's
// new sheet and usage events, the used-fields answer and its push, the push registration,
// and a real analysis laying out its pivot table from the field-list page.
#include "FakeAnalysis.h"
#include "PageTestHost.h"

#include "../analysis/apply/ApplyFixtures.h"
#include "../analysis/datamining/DataminingFixtures.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsFieldGraphJsApi.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/SmartchartPageUrls.h"
#include "recognition/ISmartAnalysisManager.h"

#include <hostshell/HostTestMain.h>
#include <qor/KDcInfoC.h>
#include <qor/KxApplication.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/QsHost.h>
#include <zazirod/KPluginsSettings.h>
#include <zazirod/KxWebPage.h>

#include <json/writer.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

// Writes the jsoncpp value as text and parses it again with Qt, so the tests can compare whole
// answers as QJsonObject, where key order does not count. A value that is not an object comes back
// as an empty object, in which a missing "msg" reads as an empty string.
QJsonObject jsonOf(const Json::Value& value)
{
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return QJsonDocument::fromJson(QByteArray::fromStdString(Json::writeString(builder, value))).object();
}

// Reads the text of a page callback. Text that is not a JSON object gives an empty object, so a
// comparison with an expected object fails instead of crashing.
QJsonObject jsonOf(const QString& text)
{
  return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Counts what the host has recorded since init() last cleared its list, so the numbers are running
// totals within one test function or data row.
int eventCount(const char* name)
{
  return Host::instance()->usageEvents()->events(QString::fromLatin1(name)).size();
}

// An analysis that records the edits it is asked for and answers what the test sets.
class EditingAnalysis : public FakeSmartAnalysis
{
public:
  // One line per edit call, in the order of arrival, with the flags written as 0 or 1. The tests
  // compare the list as a whole, so a surplus call, a swapped order or a changed flag fails them.
  QStringList calls;
  // Turned on by a successful newAnalysisSheet() and never turned off by the class; a test that
  // needs the state before the first sheet again has to reset it.
  bool analysisSheet = false;
  HRESULT newSheetResult = S_OK;
  // Shared by addField, removeField and replaceFields, so setting it to E_FAIL makes each of them
  // fail from then on.
  HRESULT editResult = S_OK;
  QStringList used, page;
  std::vector<std::pair<QString, QString>> numTypes;
  // The tests expect the bridge's FieldDataChanged to carry the opposite of this: empty gives 0,
  // not empty gives 1.
  bool empty = false;
  bool writing = false;
  // True by default, so an expected "isOnlyUsed" of false shows that the bridge decided against
  // the analysis's own answer.
  bool onlyUsed = true;

  bool hasAnalysisSheet() override { return analysisSheet; }
  HRESULT newAnalysisSheet() override
  {
    // Logged before the result is known, so a refused sheet still leaves its line in calls.
    calls << QStringLiteral("newAnalysisSheet");
    if (SUCCEEDED(newSheetResult))
      analysisSheet = true;
    return newSheetResult;
  }
  HRESULT addField(const QString& name, bool toPage, bool restore, bool notify) override
  {
    calls << QStringLiteral("add %1 page=%2 restore=%3 notify=%4").arg(name).arg(toPage).arg(restore).arg(notify);
    return editResult;
  }
  HRESULT removeField(const QString& name, bool restore, bool notify) override
  {
    calls << QStringLiteral("remove %1 restore=%2 notify=%3").arg(name).arg(restore).arg(notify);
    return editResult;
  }
  HRESULT replaceFields(const QStringList& names, bool restore, bool notify) override
  {
    calls << QStringLiteral("replace [%1] restore=%2 notify=%3").arg(names.join(',')).arg(restore).arg(notify);
    return editResult;
  }
  // Leaves the out parameter untouched; a caller reads back whatever it put there.
  HRESULT reloadPivotFields(bool*) override
  {
    calls << QStringLiteral("reload");
    return S_OK;
  }
  QStringList usedFieldNames() override { return used; }
  QStringList pageFieldNames() override { return page; }
  // Replaces the content of out and returns the number of pairs, so the count and the list cannot
  // disagree.
  int numFieldUsedTypes(std::vector<std::pair<QString, QString>>& out) override
  {
    out = numTypes;
    return static_cast<int>(out.size());
  }
  // Echoes its argument, so the "isRecommend" in an answer reveals which value the bridge passed:
  // true on the source sheet, false on an analysis sheet.
  bool isRecommend(bool forSource) override { return forSource; }
  bool isOnlyUsed() override { return onlyUsed; }
  QString findField() override { return QStringLiteral("reg"); }
  bool isAnalysisEmpty() override { return empty; }
  bool isWriting() override { return writing; }
};

// The tests connect with SIGNAL and SLOT, which match parameter types by their spelling, so the
// slot has to say BOOL just as the signal does. A mismatch is noticed at run time, not by the
// compiler.
class Listener : public QObject
{
  Q_OBJECT
public:
  // One entry per signal received. An empty list therefore means that no change was reported,
  // which differs from a single 0.
  QList<int> changes;

public slots:
  void onFieldDataChanged(BOOL notEmpty) { changes << notEmpty; }
};

} // namespace

class TestFieldEdits : public QObject
{
  Q_OBJECT

  KxMainWindow* m_window = nullptr;
  QsPtr<IQsWorkbook> m_book;
  std::unique_ptr<InstalledManager> m_managed;
  // A member that init() resets by assignment, so its address stays the same for the whole run.
  // The manager's map holds that address, not a copy.
  EditingAnalysis m_analysis;
  QsPtr<IKWorksheet> m_dataSheet;

  std::unique_ptr<KQsSmartchartWebWidget> loadedWidget(int pageType)
  {
    return loadedPageWidget(m_window, pageType);
  }

  // Goes through the base class shared by the page bridges, which carries FieldDataChanged. The
  // cast gives null if the widget's bridge is of another kind.
  static KxQsSmartAnalysisJsApiBase* bridgeOf(KQsSmartchartWebWidget* widget)
  {
    return qobject_cast<KxQsSmartAnalysisJsApiBase*>(widget->jsApi());
  }

  // The window's sheet belongs to m_analysis, as its source or as an analysis sheet.
  void enterAnalysis(bool onSource)
  {
    // The map is keyed by the sheet's raw pointer, which stays valid because m_dataSheet keeps a
    // reference from initTestCase to cleanupTestCase.
    m_managed->manager.bySheet.insert(m_dataSheet.get(), &m_analysis);
    // A null source makes the window's sheet count as an analysis sheet: the analysis is found by
    // the sheet, but the sheet is not where its data comes from.
    m_analysis.source = onSource ? m_dataSheet.get() : nullptr;
  }

private slots:
  void initTestCase()
  {
    setPageHost(QStringLiteral("https://pages.test:8443"));
    m_window = Host::instance()->mainWindow();
    // The window gets its core view while events are processed, so the test spins the event loop
    // until it is there and opens the workbook afterwards.
    QVERIFY(QTest::qWaitFor([&] { return m_window->getActiveCoreView() != nullptr; }));
    QString error;
    m_book = documents()->openWorkbook(QStringLiteral("book Sales\n| region | amount |\n| north | 10 |\n"), &error);
    QVERIFY2(m_book, qPrintable(error));
    // Taken right after opening, while the new book's sheet is the active one. The other tests of
    // the class rely on this same sheet staying in front.
    m_dataSheet = activeSheetOf(m_window);
    QVERIFY(m_dataSheet);
  }

  void init()
  {
    // Each data row starts with a new manager and thus without an analysis for any sheet; a test
    // that wants one calls enterAnalysis().
    m_managed = std::make_unique<InstalledManager>();
    m_analysis = EditingAnalysis();
    // The host object is shared by the whole run, so events of an earlier test would otherwise be
    // counted here.
    Host::instance()->usageEvents()->clear();
  }

  void cleanup() { m_managed.reset(); }

  void cleanupTestCase()
  {
    // Lets go of the sheet before the book closes, so that no reference into the workbook is left
    // over.
    m_dataSheet.reset();
    documents()->closeWorkbook(m_book.get());
    m_book.reset();
  }

  void insert_data()
  {
    QTest::addColumn<bool>("withAnalysis");
    QTest::addColumn<bool>("onSource");
    QTest::addColumn<HRESULT>("newSheetResult");
    QTest::addColumn<HRESULT>("editResult");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("msg"); // empty: success
    // The arguments of the ordinary case. Without "isPage" the field goes to page=0, as the
    // expected call below shows.
    const QVariantMap region{{"field", "Region"}};
    // The field-list page restores and does not notify. The field map does the reverse, which
    // usageEventsOfInserts() checks.
    const QString add = QStringLiteral("add Region page=0 restore=1 notify=0");
    QTest::newRow("on the source sheet a new analysis sheet first")
      << true << true << S_OK << S_OK << region << QStringList{"newAnalysisSheet", add} << QString();
    // Differs from the row above in the source alone. The analysis still answers false to
    // hasAnalysisSheet(), yet no new sheet is asked for, so it is being on the source sheet that
    // calls for one.
    QTest::newRow("on an analysis sheet none") << true << false << S_OK << S_OK << region << QStringList{add}
                                               << QString();
    QTest::newRow("into the filter area") << true << false << S_OK << S_OK
                                          << QVariantMap{{"field", "Region"}, {"isPage", true}}
                                          << QStringList{"add Region page=1 restore=1 notify=0"} << QString();
    // S_FALSE is a success code, so it passes a SUCCEEDED test: the page gets status true, and the
    // change signal is expected as well.
    QTest::newRow("nothing to add, answered as success") << true << false << S_OK << S_FALSE << region
                                                         << QStringList{add} << QString();
    // The insert stops at the failed sheet. The missing add line proves that no field is placed
    // when there is no sheet to hold it.
    QTest::newRow("the new sheet fails") << true << true << E_FAIL << S_OK << region
                                         << QStringList{"newAnalysisSheet"} << "new worksheet failed.";
    // The failure code of addField itself does not reach the page; a failed add is reported with
    // this one text.
    QTest::newRow("unknown field") << true << false << S_OK << E_FAIL << region << QStringList{add}
                                   << "field not found.";
    // The empty call list here and in the next two rows shows that arguments are checked before
    // the analysis is touched.
    QTest::newRow("empty field") << true << false << S_OK << S_OK << QVariantMap{{"field", ""}} << QStringList()
                                 << "params error";
    // A number is refused rather than turned into the text "3".
    QTest::newRow("field not a text") << true << false << S_OK << S_OK << QVariantMap{{"field", 3}} << QStringList()
                                      << "params error";
    // The field itself is valid here, so it is the optional flag that spoils the call; "yes" is
    // not read as true.
    QTest::newRow("isPage not a boolean") << true << false << S_OK << S_OK
                                          << QVariantMap{{"field", "Region"}, {"isPage", "yes"}} << QStringList()
                                          << "params error";
    // The arguments are valid, so the message comes from the missing analysis: the manager's map
    // has no entry for the window's sheet.
    QTest::newRow("no analysis") << false << false << S_OK << S_OK << region << QStringList()
                                 << "analysis object is null, make sure you have start a analysis.";
  }
  void insert()
  {
    QFETCH(bool, withAnalysis);
    QFETCH(bool, onSource);
    QFETCH(HRESULT, newSheetResult);
    QFETCH(HRESULT, editResult);
    QFETCH(QVariantMap, args);
    QFETCH(QStringList, calls);
    QFETCH(QString, msg);
    if (withAnalysis)
      enterAnalysis(onSource);
    m_analysis.newSheetResult = newSheetResult;
    m_analysis.editResult = editResult;
    // Makes a successful insert report 0. With the default of false the signal would carry 1, as
    // replace() expects, so the two tests together cover both values.
    m_analysis.empty = true;
    auto widget = loadedWidget(FieldListPage);
    QVERIFY(widget);
    Listener listener;
    // Connected before the call, because a signal sent during the insert would otherwise be
    // missed.
    connect(bridgeOf(widget.get()), SIGNAL(FieldDataChanged(BOOL)), &listener, SLOT(onFieldDataChanged(BOOL)));
    const QJsonObject answer = jsonOf(widget->page()->call(QStringLiteral("insertDataField"), args).result);
    QCOMPARE(m_analysis.calls, calls);
    // The message column doubles as the expected status: an empty text stands for true, any other
    // for false.
    QCOMPARE(answer.value("status").toBool(), msg.isEmpty());
    QCOMPARE(answer.value("msg").toString(), msg);
    QCOMPARE(listener.changes, msg.isEmpty() ? QList<int>{0} : QList<int>());
  }

  void usageEventsOfInserts()
  {
    // Starts on the source sheet, so the inserts go through the creation of an analysis sheet.
    enterAnalysis(true);
    m_analysis.rows = QStringList{QStringLiteral("Region")};
    m_analysis.recommendedIndex.insert(QStringLiteral("Region"), 0);
    m_analysis.typeNames.insert(QStringLiteral("Region"), {QStringLiteral("String"), QStringLiteral("g")});
    auto list = loadedWidget(FieldListPage);
    auto graph = loadedWidget(FieldGraphPage);
    QVERIFY(list && graph);
    // The first insert on each bridge while there was no analysis sheet: once per bridge.
    for (int i = 0; i < 2; ++i) {
      // The first insert turned this flag on. Resetting it gives the second insert the same
      // starting point, so a count of one page click proves that the bridge remembers its first
      // insert, not that the sheet already existed.
      m_analysis.analysisSheet = false;
      list->page()->call(QStringLiteral("insertDataField"), {{"field", "Region"}});
    }
    // Two inserts on the field list make 1 page click, 2 field events and 2 structure events.
    QCOMPARE(eventCount("xo_qs_analyse_pageclick"), 1);
    QCOMPARE(eventCount("xo_qs_analyse_field"), 2);
    QCOMPARE(eventCount("xo_qs_analyse_structure"), 2);
    m_analysis.analysisSheet = false;
    graph->page()->call(QStringLiteral("insertDataField"), {{"field", "Region"}});
    graph->page()->call(QStringLiteral("deleteDataField"), {{"field", "Region"}});
    // The field map counts its own first insert, which raises the page clicks from 1 to 2. It
    // sends no field event, so that count stays at 2, while its insert and its delete each add a
    // structure event: 2 + 2 = 4.
    QCOMPARE(eventCount("xo_qs_analyse_pageclick"), 2);
    QCOMPARE(eventCount("xo_qs_analyse_field"), 2);
    QCOMPARE(eventCount("xo_qs_analyse_structure"), 4);
    // Looks at the last two lines alone, since calls also holds what the earlier inserts logged.
    QCOMPARE(m_analysis.calls.mid(m_analysis.calls.size() - 2),
             QStringList({"add Region page=0 restore=0 notify=1", "remove Region restore=0 notify=1"}));
    // A failed delete reports nothing.
    m_analysis.editResult = E_FAIL;
    // Uses the field list, whose successful inserts did post events, so the unchanged count of 4
    // below comes from the failure and not from the choice of page.
    const QJsonObject failed = jsonOf(list->page()->call(QStringLiteral("deleteDataField"), {{"field", "Nowhere"}}).result);
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("field not found."));
    QCOMPARE(eventCount("xo_qs_analyse_structure"), 4);
  }

  void usedFields_data()
  {
    QTest::addColumn<int>("pageType");
    QTest::addColumn<bool>("onSource");
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<QStringList>("page");
    QTest::addColumn<QJsonObject>("expected");
    // An answer without fields holds a JSON null, which does not compare equal to an empty array.
    const QJsonValue null(QJsonValue::Null);
    // Matches the single pair that usedFields() gives the analysis in each row, a sum of Amount.
    const QJsonArray amountSum{QJsonObject{{"name", "Amount"}, {"numUsedType", "sum"}}};
    const QStringList placed{"Region", "Amount"};
    // The analysis has placed, used and filter fields here, yet the lists are null and
    // "isOnlyUsed" is false: on the source sheet none of them are passed on. "findField" still is.
    QTest::newRow("source sheet") << int(FieldListPage) << true << placed << placed << QStringList{"Year"}
                                  << QJsonObject{{"status", true}, {"fields", null}, {"pageFields", null},
                                                 {"numFields", null}, {"isSource", true}, {"isRecommend", true},
                                                 {"isOnlyUsed", false}, {"findField", "reg"}};
    // The filter area holds Amount and Year, and Amount is placed already. It stays in "fields",
    // and "pageFields" is left with Year.
    QTest::newRow("a placed field in the filter area is listed once")
      << int(FieldListPage) << false << placed << placed << QStringList({"Amount", "Year"})
      << QJsonObject{{"status", true}, {"fields", QJsonArray{"Region", "Amount"}}, {"pageFields", QJsonArray{"Year"}},
                     {"numFields", amountSum}, {"isSource", false}, {"isRecommend", false}, {"isOnlyUsed", true},
                     {"findField", "reg"}};
    // The used names arrive as Amount, Region while the placed ones are Region, Amount, so the
    // order in the answer tells which list the page was given. Year is in the filter area but not
    // reported.
    QTest::newRow("the field map lists the order of arrival")
      << int(FieldGraphPage) << false << placed << QStringList({"Amount", "Region"}) << QStringList{"Year"}
      << QJsonObject{{"status", true}, {"fields", QJsonArray{"Amount", "Region"}}, {"pageFields", null},
                     {"numFields", amountSum}, {"isSource", false}, {"isRecommend", false}, {"isOnlyUsed", true},
                     {"findField", "reg"}};
    // The used list is empty, so the names in the answer can come from the placed fields alone.
    QTest::newRow("the interpretation page lists no filter field")
      << int(InterpretationPage) << false << placed << QStringList() << QStringList{"Year"}
      << QJsonObject{{"status", true}, {"fields", QJsonArray{"Region", "Amount"}}, {"pageFields", null},
                     {"numFields", amountSum}, {"isSource", false}, {"isRecommend", false}, {"isOnlyUsed", true},
                     {"findField", "reg"}};
    // The analysis answers true to isOnlyUsed(), but with no field placed the page is told false.
    // The summaries are still listed, as they do not depend on the placed fields.
    QTest::newRow("nothing placed is not only-used")
      << int(FieldListPage) << false << QStringList() << QStringList() << QStringList()
      << QJsonObject{{"status", true}, {"fields", null}, {"pageFields", null}, {"numFields", amountSum},
                     {"isSource", false}, {"isRecommend", false}, {"isOnlyUsed", false}, {"findField", "reg"}};
    // One empty name spoils the whole answer: Region is valid but is not sent, and the object
    // holds nothing besides status and message.
    QTest::newRow("an empty field name") << int(FieldListPage) << false << QStringList({"Region", ""}) << placed
                                         << QStringList()
                                         << QJsonObject{{"status", false}, {"msg", "get field failed."}};
    QTest::newRow("an empty filter name") << int(FieldListPage) << false << placed << placed << QStringList{""}
                                          << QJsonObject{{"status", false}, {"msg", "get field failed."}};
  }
  void usedFields()
  {
    QFETCH(int, pageType);
    QFETCH(bool, onSource);
    QFETCH(QStringList, placed);
    QFETCH(QStringList, used);
    QFETCH(QStringList, page);
    QFETCH(QJsonObject, expected);
    enterAnalysis(onSource);
    m_analysis.placed = placed;
    m_analysis.used = used;
    m_analysis.page = page;
    m_analysis.numTypes = {{QStringLiteral("Amount"), QStringLiteral("sum")}};
    auto widget = loadedWidget(pageType);
    QVERIFY(widget);
    // Compares the whole object, so a key added to the answer has to be added to the rows above
    // too.
    QCOMPARE(jsonOf(widget->page()->call(QStringLiteral("fetchUsedFields")).result), expected);
    // The push carries the same answer.
    widget->page()->call(QStringLiteral("registerUpdateUsedFields"), {{"updateCallback", "onUsed"}},
                         QStringLiteral("onRegistered"));
    const QList<zazirod::KxPageCallback> pushes = widget->page()->callbacks(QStringLiteral("onUsed"));
    // Checked before first() is called below, which needs a list that is not empty. The answer to
    // the registration went to "onRegistered" and is not in this list.
    QCOMPARE(pushes.size(), 1);
    // "callstatus" is about the delivery, not the content: it is "ok" even for the rows whose
    // result has status false.
    QCOMPARE(jsonOf(pushes.first().text), (QJsonObject{{"callstatus", "ok"}, {"result", expected}}));
  }

  void replace_data()
  {
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<HRESULT>("editResult");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("msg");
    // An empty list is a valid request and reaches the analysis as "replace []", unlike the
    // missing list two rows below.
    QTest::newRow("an empty list") << QVariantMap{{"fields", QVariantList()}} << S_OK
                                   << QStringList{"replace [] restore=1 notify=0"} << QString();
    QTest::newRow("two fields") << QVariantMap{{"fields", QVariantList{"Region", "Amount"}}} << S_OK
                                << QStringList{"replace [Region,Amount] restore=1 notify=0"} << QString();
    QTest::newRow("without fields") << QVariantMap() << S_OK << QStringList() << "params error";
    // A single text is not taken for a list with one name.
    QTest::newRow("not a list") << QVariantMap{{"fields", "Region"}} << S_OK << QStringList() << "params error";
    // The elements are checked too, and a number among them stops the call before the analysis
    // sees it.
    QTest::newRow("not texts") << QVariantMap{{"fields", QVariantList{1}}} << S_OK << QStringList() << "params error";
    QTest::newRow("replace fails") << QVariantMap{{"fields", QVariantList{"Region"}}} << E_FAIL
                                   << QStringList{"replace [Region] restore=1 notify=0"} << "replace fields failed.";
  }
  void replace()
  {
    QFETCH(QVariantMap, args);
    QFETCH(HRESULT, editResult);
    QFETCH(QStringList, calls);
    QFETCH(QString, msg);
    enterAnalysis(false);
    m_analysis.editResult = editResult;
    auto widget = loadedWidget(FieldListPage);
    QVERIFY(widget);
    Listener listener;
    connect(bridgeOf(widget.get()), SIGNAL(FieldDataChanged(BOOL)), &listener, SLOT(onFieldDataChanged(BOOL)));
    const QJsonObject answer = jsonOf(widget->page()->call(QStringLiteral("replaceDataField"), args).result);
    QCOMPARE(m_analysis.calls, calls);
    QCOMPARE(answer.value("msg").toString(), msg);
    // The analysis is not empty here, so a success reports 1; a failure or a refused argument
    // reports nothing.
    QCOMPARE(listener.changes, msg.isEmpty() ? QList<int>{1} : QList<int>());
    // Counts cannot be negative, so a sum of 0 means that neither event was posted, after a
    // success as well as after a failure.
    QCOMPARE(eventCount("xo_qs_analyse_field") + eventCount("xo_qs_analyse_structure"), 0);
  }

  void registerUpdateUsedFields_data()
  {
    QTest::addColumn<QString>("callback");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QStringList>("functions"); // of the page calls, in order
    QTest::addColumn<QJsonObject>("registered");
    // Without a callback for the answer nothing is sent at all, although the update callback is
    // given.
    QTest::newRow("no callback") << QString() << QVariantMap{{"updateCallback", "onUsed"}} << QStringList()
                                 << QJsonObject();
    QTest::newRow("empty update callback")
      << "onRegistered" << QVariantMap{{"updateCallback", ""}} << QStringList({"onRegistered", ""})
      << QJsonObject{{"status", false}, {"msg", "params error"}};
    // The answer to the registration goes out before the first push, and that push follows at once
    // without any change to the fields.
    QTest::newRow("update callback") << "onRegistered" << QVariantMap{{"updateCallback", "onUsed"}}
                                     << QStringList({"onRegistered", "onUsed"})
                                     << QJsonObject{{"status", true}, {"msg", "Understand start success."}};
  }
  void registerUpdateUsedFields()
  {
    QFETCH(QString, callback);
    QFETCH(QVariantMap, args);
    QFETCH(QStringList, functions);
    QFETCH(QJsonObject, registered);
    enterAnalysis(false);
    // Gives the push something to carry, so that the check of "fields" at the end tells a real
    // answer from an empty one.
    m_analysis.placed = QStringList{QStringLiteral("Region")};
    auto widget = loadedWidget(FieldListPage);
    QVERIFY(widget);
    widget->page()->call(QStringLiteral("registerUpdateUsedFields"), args, callback);
    const QList<zazirod::KxPageCallback> sent = widget->page()->callbacks();
    QStringList names;
    for (const zazirod::KxPageCallback& c : sent)
      names << c.function;
    QCOMPARE(names, functions);
    // Leaves before the indexing below. In the other rows the comparison of names has already
    // shown that there are two calls.
    if (sent.isEmpty())
      return;
    QCOMPARE(jsonOf(sent[0].text).value("result").toObject(), registered);
    const QJsonObject pushed = jsonOf(sent[1].text);
    QCOMPARE(pushed.value("callstatus").toString(), QStringLiteral("ok"));
    QCOMPARE(pushed.value("result").toObject().value("fields").toArray(), QJsonArray{"Region"});
  }

  void reloadPushesUnlessWriting_data()
  {
    QTest::addColumn<int>("pageType");
    QTest::addColumn<bool>("writing");
    QTest::newRow("field list") << int(FieldListPage) << false;
    QTest::newRow("field map") << int(FieldGraphPage) << false;
    QTest::newRow("interpretation") << int(InterpretationPage) << false;
    QTest::newRow("while the analysis writes") << int(FieldListPage) << true;
  }
  void reloadPushesUnlessWriting()
  {
    QFETCH(int, pageType);
    QFETCH(bool, writing);
    enterAnalysis(false);
    auto widget = loadedWidget(pageType);
    QVERIFY(widget);
    widget->page()->call(QStringLiteral("registerUpdateUsedFields"), {{"updateCallback", "onUsed"}},
                         QStringLiteral("onRegistered"));
    // Registering sends a push of its own. It is dropped here so that the count at the end covers
    // the reload alone.
    widget->page()->clearRecords();
    m_analysis.calls.clear();
    // Set after the registration, so that registering works the same in each row and just the
    // reload meets a writing analysis.
    m_analysis.writing = writing;
    // The add-on's call, which pages cannot make.
    QVERIFY(!widget->page()->call(QStringLiteral("onReloadUsedFields")).dispatched);
    // Calls the slot by name through the meta-object, a way that is open to code in the process.
    // The result is checked because a misspelt name would simply return false.
    QVERIFY(QMetaObject::invokeMethod(widget->jsApi(), "onReloadUsedFields"));
    // While the analysis writes, the slot neither reloads nor pushes; otherwise it does each once.
    QCOMPARE(m_analysis.calls, writing ? QStringList() : QStringList{"reload"});
    QCOMPARE(widget->page()->callbacks(QStringLiteral("onUsed")).size(), writing ? 0 : 1);
  }

  // A real analysis of a sales table: the field-list page lays out its pivot table.
  void realAnalysisFromTheFieldList()
  {
    // The manager from init() goes before the global pointer is taken over. cleanup() later resets
    // an empty pointer, which does nothing.
    m_managed.reset();
    QString error;
    QsPtr<IQsWorkbook> book = documents()->openWorkbook(salesLiteral(), &error);
    QVERIFY2(book, qPrintable(error));
    const QsPtr<IKWorksheet> source = activeSheetOf(m_window);
    // Keeps the former manager for the end of the test and leaves the global null, ready to be
    // filled by the next line.
    ISmartAnalysisManager* previous = std::exchange(smartAnalysisManager, nullptr);
    QCOMPARE(createSmartAnalysisManager(source.get(), &smartAnalysisManager), S_OK);
    ISmartAnalysis* analysis = smartAnalysisManager->findAnalysis(source.get());
    QVERIFY(analysis);
    QCOMPARE(analysis->applyRecognizeResult(QJsonArray{salesTableAnswer()}), S_OK);
    auto widget = loadedWidget(FieldListPage);
    QVERIFY(widget);
    // Returns the parsed answer of one page call. It holds the widget by reference, so it must not
    // be used after the widget is reset.
    const auto call = [&](const QString& op, const QVariantMap& args = {}) {
      return jsonOf(widget->page()->call(op, args).result);
    };
    Listener listener;
    connect(bridgeOf(widget.get()), SIGNAL(FieldDataChanged(BOOL)), &listener, SLOT(onFieldDataChanged(BOOL)));
    // The host refuses the new sheet: nothing is placed and nothing changed.
    documents()->faults().fail(QStringLiteral("IQsSheets::add"));
    // The same insert succeeds right after this one without the fault being lifted, so the fault
    // covers a single call.
    QCOMPARE(call(QStringLiteral("insertDataField"), {{"field", "Region"}}).value("msg").toString(),
             QStringLiteral("new worksheet failed."));
    QVERIFY(!analysis->hasAnalysisSheet());
    QCOMPARE(call(QStringLiteral("insertDataField"), {{"field", "Region"}}).value("status").toBool(), true);
    QVERIFY(analysis->hasAnalysisSheet());
    // Two inserts but one signal: the refused one reported nothing, and the second reports 1
    // because the analysis now holds a field.
    QCOMPARE(listener.changes, QList<int>{1});
    // The new sheet has become the active one, so the calls that follow start from the analysis
    // sheet and no longer from the source.
    QCOMPARE(activeSheetOf(m_window).get(), analysis->analysisSheet());
    QCOMPARE(call(QStringLiteral("insertDataField"), {{"field", "Amount"}}).value("status").toBool(), true);
    const QJsonObject used = call(QStringLiteral("fetchUsedFields"));
    QCOMPARE(used.value("fields").toArray(), (QJsonArray{"Region", "Amount"}));
    // The service names the average as Amount's summary.
    QCOMPARE(used.value("numFields").toArray(),
             (QJsonArray{QJsonObject{{"name", "Amount"}, {"numUsedType", "average"}}}));
    const QsPtr<IQsWorksheet> sheet = qs_cast<IQsWorksheet>(analysis->analysisSheet());
    // The arguments are row and column, counted from 0: the caption stands in row 2 above the
    // values of column 1, and row 3 holds East with its average 107.75.
    QCOMPARE(shownText(sheet.get(), 2, 1), QStringLiteral("平均值项:Amount"));
    QCOMPARE(shownText(sheet.get(), 3, 0), QStringLiteral("East"));
    QCOMPARE(shownText(sheet.get(), 3, 1), QStringLiteral("107.75"));
    QCOMPARE(call(QStringLiteral("deleteDataField"), {{"field", "Region"}}).value("status").toBool(), true);
    QCOMPARE(call(QStringLiteral("fetchUsedFields")).value("fields").toArray(), QJsonArray{"Amount"});

    // The widget goes first, then the manager that owns the analysis its bridge works with, and
    // the workbook last.
    widget.reset();
    // The exchange puts the former manager back and hands over the real one, so the global no
    // longer points to the object while it is being deleted.
    delete std::exchange(smartAnalysisManager, previous);
    documents()->closeWorkbook(book.get());
  }
};

// Classes with Q_OBJECT are defined in this source file, so the generated moc code has to be
// included after them.
QS_HOST_TEST_MAIN(TestFieldEdits)
#include "tst_fieldedits.moc"
