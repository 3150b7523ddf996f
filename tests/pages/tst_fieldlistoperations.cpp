// The field-list page's operations on one field, its filter view, the item order and its
// switches, called through the stand-in page as the page calls them.

#include "FakeAnalysis.h"
#include "PageTestHost.h"

#include "pages/KxQsFieldListJsApi.h"

#include <hostshell/HostTestMain.h>
#include <oleaut/oleholders.h>
#include <qor/KDcInfoC.h>
#include <qsom/IQsWorkbook.h>

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

using zazirod::KxPageAnswer;

namespace {

// failures() compares whole strings, so this has to match the page's message letter for letter.
const char* const kNoAnalysis = "analysis object is null, make sure you have start a analysis.";

QJsonObject regionJson()
{
  // Carries "indexName" on purpose: fetchFieldAnswersThePageObject() checks that this key does not
  // reach the page.
  return QJsonObject{{"name", "Region"},
                     {"type", "string"},
                     {"index", 0},
                     {"indexName", "A"},
                     {"cellList", QJsonArray{QJsonObject{{"value", "north"}, {"count", 2}}}}};
}

QJsonObject amountJson()
{
  return QJsonObject{{"name", "Amount"}, {"type", "number"}, {"index", 1}, {"sum", 12.5}, {"numNormal", "sum"}};
}

// An analysis whose field operations answer what a test sets and record what they were given.
class FieldsAnalysis : public FakeSmartAnalysis
{
public:
  // Shared by the four operations that return a result. The setters return nothing, so E_FAIL here
  // has no effect on them.
  HRESULT modelResult = S_OK;
  QJsonObject field = regionJson();
  QJsonArray filtered;
  // Borrowed, not owned. init() points it at the report sheet, and checkSourceData() sets it to
  // null to play a missing sheet.
  IKWorksheet* analysis = nullptr;
  // One entry per call, in order and with its arguments. Tests compare the whole list, so an extra
  // or repeated call fails them as much as a missing one.
  QStringList calls;

  HRESULT fieldJson(const QString& name, QJsonObject& out) override
  {
    calls << "fieldJson " + name;
    // The field is filled in even when the result is a failure, so code that ignored the result
    // would answer with a field and fail the test.
    out = field;
    return modelResult;
  }
  HRESULT computeFilterInfo(const QString& name, const QString& item, QJsonArray& out) override
  {
    // The two-argument form of arg() replaces both places in one pass, so a field name that itself
    // contains "%2" would be recorded unchanged.
    calls << QStringLiteral("computeFilterInfo %1 %2").arg(name, item);
    out = filtered;
    return modelResult;
  }
  HRESULT sortFieldItems(const QString& name, int order, QJsonObject& out) override
  {
    calls << QStringLiteral("sortFieldItems %1 %2").arg(name).arg(order);
    out = field;
    return modelResult;
  }
  HRESULT resetFieldOrder() override
  {
    calls << "resetFieldOrder";
    return modelResult;
  }
  void setRecommend(int value, bool forSource) override
  {
    // Records which side the order was set for, so a test can tell the source's setting from the
    // analysis sheet's.
    calls << QStringLiteral("setRecommend %1 %2").arg(value).arg(forSource ? "source" : "analysis");
  }
  void setOnlyUsed(int value) override { calls << QStringLiteral("setOnlyUsed %1").arg(value); }
  void setFindField(const QString& text) override { calls << "setFindField " + text; }
  IKWorksheet* analysisSheet() override { return analysis; }
};

// The first two differ in what the lookup finds: no analysis for the sheet at all, or one that is
// there but has no fields yet.
enum class Setup { NoAnalysis, WithoutFields, WithFields };

} // namespace

// Lets the enum travel through QVariant, which addColumn and QFETCH rely on. The macro has to
// stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class TestFieldListOperations : public QObject
{
  Q_OBJECT

  KxMainWindow* m_window = nullptr;
  QsPtr<IQsWorkbook> m_book;
  QsPtr<IKWorksheet> m_data;
  QsPtr<IKWorksheet> m_report;
  std::unique_ptr<InstalledManager> m_managed;
  // Held by value because the manager's map stores its address. init() resets it by assignment,
  // which leaves that address unchanged.
  FieldsAnalysis m_analysis;
  std::unique_ptr<KQsSmartchartWebWidget> m_widget;

  // The analysis of both the source and the analysis sheet is m_analysis.
  void enterAnalysis(bool withFields = true)
  {
    // With false, the analysis is found but counts as not analysed, the case that the switches
    // leave unanswered.
    m_analysis.fields = withFields;
    // Both sheets lead to the same object, so the lookup succeeds whichever of them is active. A
    // test that never calls enterAnalysis() has no analysis at all.
    m_managed->manager.bySheet.insert(m_data.get(), &m_analysis);
    m_managed->manager.bySheet.insert(m_report.get(), &m_analysis);
  }

  KxPageAnswer call(const QString& op, const QVariantMap& args = {})
  {
    // A callback name is passed with each call so that the page can be answered; the tests then
    // read from the returned value whether it was.
    return m_widget->page()->call(op, args, QStringLiteral("cb"));
  }

  // A failing QVERIFY marks the test as failed but returns only from this helper, so the calling
  // test still runs on.
  static void activate(IKWorksheet* sheet) { QVERIFY(SUCCEEDED(qs_cast<IQsWorksheet>(sheet)->activate(0))); }

  static QString message(const KxPageAnswer& answer) { return QString::fromStdString(answer.result["msg"].asString()); }

private slots:
  void initTestCase()
  {
    setPageHost(QStringLiteral("https://pages.test:8443"));
    m_window = Host::instance()->mainWindow();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitFor([&] { return m_window->getActiveCoreView() != nullptr; }));
    QString error;
    m_book = documents()->openWorkbook(
      QStringLiteral("book Sales\nsheet Data\n| Region | Amount |\n| north | 10 |\nsheet Report\nsheet Other\n"), &error);
    QVERIFY2(m_book, qPrintable(error));
    // Index 0 is Data, the source, and index 1 is Report, which stands in for the analysis sheet.
    m_data = qs_cast<IKWorksheet>(sheetAt(m_book.get(), 0).get());
    m_report = qs_cast<IKWorksheet>(sheetAt(m_book.get(), 1).get());
    QVERIFY(m_data && m_report);
  }

  void init()
  {
    m_managed = std::make_unique<InstalledManager>();
    // Assigning a fresh object clears the recorded calls and puts back the default answers, so
    // nothing a previous test set carries over. The two sheet pointers must then be set again.
    m_analysis = FieldsAnalysis();
    m_analysis.source = m_data.get();
    m_analysis.analysis = m_report.get();
    activate(m_data.get());
    // The events are cleared before the page is loaded, so tests that expect no events also
    // require that loading reports none.
    Host::instance()->usageEvents()->clear();
    m_widget = loadedPageWidget(m_window, FieldListPage);
    QVERIFY(m_widget);
  }

  void cleanup()
  {
    // Taken down in the reverse order of init(): the page widget goes while the manager is still
    // installed.
    m_widget.reset();
    m_managed.reset();
  }

  void cleanupTestCase()
  {
    // The sheet pointers are released before the book they came from.
    m_data.reset();
    m_report.reset();
    m_book.reset();
  }

  void failures_data()
  {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<bool>("withAnalysis");
    QTest::addColumn<bool>("modelFails");
    QTest::addColumn<QString>("msg");
    // These three argument sets are complete and valid, so a row that uses one of them fails only
    // through a missing analysis or a failing model.
    const QVariantMap field{{"field", "Region"}};
    const QVariantMap filter{{"field", "Region"}, {"item", "north"}};
    const QVariantMap sort{{"fieldName", "Region"}, {"sortType", "Descending"}};
    const QString params = QStringLiteral("params error");

    QTest::newRow("fetchField: no analysis") << "fetchField" << field << false << false << kNoAnalysis;
    QTest::newRow("fetchField: no field") << "fetchField" << QVariantMap() << true << false << params;
    // A number is refused and not turned into the text "3"; a wrong type counts the same as a
    // missing argument.
    QTest::newRow("fetchField: field not a text") << "fetchField" << QVariantMap{{"field", 3}} << true << false << params;
    QTest::newRow("fetchField: the model fails") << "fetchField" << field << true << true << "get field failed.";

    QTest::newRow("fetchFilterInfo: no analysis") << "fetchFilterInfo" << filter << false << false << kNoAnalysis;
    QTest::newRow("fetchFilterInfo: no item")
      << "fetchFilterInfo" << QVariantMap{{"field", "Region"}} << true << false << params;
    // An empty name is refused like an absent one, although its type is right.
    QTest::newRow("fetchFilterInfo: empty field")
      << "fetchFilterInfo" << QVariantMap{{"field", ""}, {"item", "north"}} << true << false << params;
    QTest::newRow("fetchFilterInfo: item not a text")
      << "fetchFilterInfo" << QVariantMap{{"field", "Region"}, {"item", QVariantList{"north"}}} << true << false
      << params;
    QTest::newRow("fetchFilterInfo: the model fails")
      << "fetchFilterInfo" << filter << true << true << "analysis filter failed.";

    QTest::newRow("fieldStringCountSort: no analysis") << "fieldStringCountSort" << sort << false << false << kNoAnalysis;
    // Here the field name is what is missing. An absent sort type is no error, as sortOrder()
    // shows with its "absent" row.
    QTest::newRow("fieldStringCountSort: no field name")
      << "fieldStringCountSort" << QVariantMap{{"sortType", "Descending"}} << true << false << params;
    QTest::newRow("fieldStringCountSort: sort type not a text")
      << "fieldStringCountSort" << QVariantMap{{"fieldName", "Region"}, {"sortType", true}} << true << false << params;
    QTest::newRow("fieldStringCountSort: the model fails")
      << "fieldStringCountSort" << sort << true << true << "field not found.";

    QTest::newRow("resetState: no analysis") << "resetState" << QVariantMap() << false << false << kNoAnalysis;
    // resetState takes no arguments, so it can fail only for want of an analysis or in the model,
    // and has no row for refused arguments.
    QTest::newRow("resetState: the model fails")
      << "resetState" << QVariantMap() << true << true << "reset data unit statistics failed.";

    QTest::newRow("exitSmartAnalysis: no analysis") << "exitSmartAnalysis" << QVariantMap() << false << false
                                                    << kNoAnalysis;
  }
  void failures()
  {
    QFETCH(QString, op);
    QFETCH(QVariantMap, args);
    QFETCH(bool, withAnalysis);
    QFETCH(bool, modelFails);
    QFETCH(QString, msg);
    if (withAnalysis)
      enterAnalysis();
    // Set on top of an entered analysis, so the call gets as far as the model and the message is
    // the operation's own.
    if (modelFails)
      m_analysis.modelResult = E_FAIL;
    const KxPageAnswer answer = call(op, args);
    QVERIFY(answer.answered);
    QCOMPARE(answer.result["status"].asBool(), false);
    QCOMPARE(message(answer), msg);
    // Refused arguments never reach the model.
    if (msg == QLatin1String("params error"))
      QCOMPARE(m_analysis.calls, QStringList());
    // No failure is reported as usage, whichever of the causes in the table produced it.
    QVERIFY(Host::instance()->usageEvents()->events().isEmpty());
  }

  // A field the page cannot list (no "type", or nothing at all) is not answered as a field.
  void unlistedFieldIsAFailure_data()
  {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("msg");
    QTest::newRow("fetchField") << "fetchField" << QVariantMap{{"field", "Region"}} << "get field failed.";
    QTest::newRow("fieldStringCountSort")
      << "fieldStringCountSort" << QVariantMap{{"fieldName", "Region"}} << "field not found.";
  }
  void unlistedFieldIsAFailure()
  {
    QFETCH(QString, op);
    QFETCH(QVariantMap, args);
    QFETCH(QString, msg);
    enterAnalysis();
    // The model's result stays S_OK for both shapes, so the failure can come only from what the
    // field holds: first a name and index without a type, then an empty object.
    for (const QJsonObject& field : {QJsonObject{{"name", "Region"}, {"index", 0}}, QJsonObject()}) {
      m_analysis.field = field;
      const KxPageAnswer answer = call(op, args);
      QCOMPARE(answer.result["status"].asBool(), false);
      QCOMPARE(message(answer), msg);
    }
  }

  void fetchFieldAnswersThePageObject()
  {
    enterAnalysis();
    const KxPageAnswer answer = call("fetchField", {{"field", "Region"}});
    QCOMPARE(answer.result["status"].asBool(), true);
    // Exactly one lookup is expected, with the name as the page gave it.
    QCOMPARE(m_analysis.calls, QStringList{"fieldJson Region"});
    const Json::Value& field = answer.result["field"];
    QCOMPARE(QString::fromStdString(field["name"].asString()), QStringLiteral("Region"));
    QCOMPARE(QString::fromStdString(field["cellList"][0]["value"].asString()), QStringLiteral("north"));
    // The model's field has this key, so its absence shows that the answer is built from chosen
    // keys and is not a plain copy.
    QVERIFY(!field.isMember("indexName"));
  }

  void filterViewListsTheOtherFields()
  {
    enterAnalysis();
    // The middle entry has no "type" and must be dropped. Three entries go in and two come out,
    // with Amount at index 0 and Region at index 1, so the order is kept.
    m_analysis.filtered = {amountJson(), QJsonObject{{"name", "Day"}}, regionJson()};
    KxPageAnswer answer = call("fetchFilterInfo", {{"field", "Other"}, {"item", "(空白)"}});
    QCOMPARE(answer.result["status"].asBool(), true);
    // The item's text, brackets and non-ASCII characters included, must reach the model unchanged.
    QCOMPARE(m_analysis.calls, QStringList{"computeFilterInfo Other (空白)"});
    const Json::Value& list = answer.result["fieldsList"];
    QCOMPARE(int(list.size()), 2);
    QCOMPARE(QString::fromStdString(list[0]["name"].asString()), QStringLiteral("Amount"));
    QCOMPARE(list[0]["sum"].asDouble(), 12.5);
    QCOMPARE(QString::fromStdString(list[1]["name"].asString()), QStringLiteral("Region"));

    // A statistic's click measures nothing: the list is null.
    m_analysis.filtered = {};
    answer = call("fetchFilterInfo", {{"field", "Amount"}, {"item", "最大值 10"}});
    QCOMPARE(answer.result["status"].asBool(), true);
    // With nothing measured the call still succeeds, and the page gets null instead of an empty
    // list.
    QVERIFY(answer.result["fieldsList"].isNull());
  }

  void sortOrder_data()
  {
    QTest::addColumn<QVariant>("sortType");
    QTest::addColumn<int>("order");
    QTest::newRow("Descending") << QVariant("Descending") << 1;
    // The comparison is case-sensitive: only the exact "Descending" gives 1, while this spelling
    // falls to 0 like "Ascending" and an absent type.
    QTest::newRow("descending") << QVariant("descending") << 0;
    QTest::newRow("Ascending") << QVariant("Ascending") << 0;
    QTest::newRow("absent") << QVariant() << 0;
  }
  void sortOrder()
  {
    QFETCH(QVariant, sortType);
    QFETCH(int, order);
    enterAnalysis();
    QVariantMap args{{"fieldName", "Region"}};
    // An invalid QVariant stands for an absent argument, so the key is left out altogether and not
    // sent with an empty value.
    if (sortType.isValid())
      args.insert("sortType", sortType);
    const KxPageAnswer answer = call("fieldStringCountSort", args);
    QCOMPARE(answer.result["status"].asBool(), true);
    QCOMPARE(m_analysis.calls, QStringList{QStringLiteral("sortFieldItems Region %1").arg(order)});
    QCOMPARE(QString::fromStdString(answer.result["field"]["name"].asString()), QStringLiteral("Region"));
  }

  void resetStateAnswersSuccess()
  {
    // Entered without fields on purpose: the reset needs only an analysis, unlike the switches
    // tested below.
    enterAnalysis(false);
    const KxPageAnswer answer = call("resetState");
    QCOMPARE(answer.result["status"].asBool(), true);
    QCOMPARE(m_analysis.calls, QStringList{"resetFieldOrder"});
  }

  void switchesUnansweredWithoutFields_data()
  {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<Setup>("setup");
    const QList<QPair<QString, QVariantMap>> switches{{"checkSourceData", {{"toSource", true}}},
                                                      {"checkFieldSort", {{"isRecommend", true}}},
                                                      {"checkOnlyUsedField", {{"isOnlyUsed", true}}},
                                                      {"setFindFieldName", {{"findFieldName", "Reg"}}}};
    // Four operations with two setups each give eight rows. The arguments are valid throughout, so
    // only the state of the analysis can keep the call unanswered.
    for (const auto& [op, args] : switches) {
      QTest::addRow("%s: no analysis", qPrintable(op)) << op << args << Setup::NoAnalysis;
      QTest::addRow("%s: not analysed", qPrintable(op)) << op << args << Setup::WithoutFields;
    }
  }
  void switchesUnansweredWithoutFields()
  {
    QFETCH(QString, op);
    QFETCH(QVariantMap, args);
    QFETCH(Setup, setup);
    if (setup == Setup::WithoutFields)
      enterAnalysis(false);
    const KxPageAnswer answer = call(op, args);
    // The page function was found and run but sent nothing back. That differs from a refusal,
    // which is answered with a false status.
    QVERIFY(answer.dispatched);
    QVERIFY(!answer.answered);
    QCOMPARE(m_analysis.calls, QStringList());
    QVERIFY(Host::instance()->usageEvents()->events().isEmpty());
    QCOMPARE(activeSheetOf(m_window).get(), m_data.get());
  }

  void switchesReachTheModel_data()
  {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<bool>("onSource");
    QTest::addColumn<QString>("call"); // empty: refused with "params error"
    QTest::newRow("recommended order on the source")
      << "checkFieldSort" << QVariantMap{{"isRecommend", true}} << true << "setRecommend 1 source";
    QTest::newRow("recommended order on the analysis sheet")
      << "checkFieldSort" << QVariantMap{{"isRecommend", true}} << false << "setRecommend 1 analysis";
    // An absent "isRecommend" counts as false and is passed on as 0, while a value of the wrong
    // type, as in the next row, is refused.
    QTest::newRow("list order") << "checkFieldSort" << QVariantMap() << true << "setRecommend 0 source";
    QTest::newRow("order not a boolean")
      << "checkFieldSort" << QVariantMap{{"isRecommend", "yes"}} << true << QString();
    QTest::newRow("only used") << "checkOnlyUsedField" << QVariantMap{{"isOnlyUsed", true}} << false << "setOnlyUsed 1";
    QTest::newRow("all fields") << "checkOnlyUsedField" << QVariantMap{{"isOnlyUsed", false}} << false << "setOnlyUsed 0";
    // Even the number 1 is refused, since no conversion to a boolean is made.
    QTest::newRow("only used not a boolean")
      << "checkOnlyUsedField" << QVariantMap{{"isOnlyUsed", 1}} << false << QString();
    QTest::newRow("search text")
      << "setFindFieldName" << QVariantMap{{"findFieldName", "Reg"}} << true << "setFindField Reg";
    // The recorded entry ends in a space because the text after it is empty: an absent argument
    // clears the search.
    QTest::newRow("search cleared") << "setFindFieldName" << QVariantMap() << true << "setFindField ";
    QTest::newRow("search not a text")
      << "setFindFieldName" << QVariantMap{{"findFieldName", QVariantMap()}} << true << QString();
  }
  void switchesReachTheModel()
  {
    QFETCH(QString, op);
    QFETCH(QVariantMap, args);
    QFETCH(bool, onSource);
    QFETCH(QString, call);
    enterAnalysis();
    // init() has already activated the source sheet, so only the other case has to switch.
    if (!onSource)
      activate(m_report.get());
    // The fetched column "call" hides the member function of the same name, so the function has to
    // be reached through this.
    const KxPageAnswer answer = this->call(op, args);
    QVERIFY(answer.answered);
    // The expected entry also decides the status. "setOnlyUsed 1" calls for success and that one
    // model call, while an empty text calls for a refusal with no model call.
    QCOMPARE(answer.result["status"].asBool(), !call.isEmpty());
    QCOMPARE(m_analysis.calls, call.isEmpty() ? QStringList() : QStringList{call});
    if (call.isEmpty())
      QCOMPARE(message(answer), QStringLiteral("params error"));
  }

  void checkSourceData_data()
  {
    QTest::addColumn<bool>("toSource");
    QTest::addColumn<bool>("sheetExists");
    QTest::addColumn<int>("dataEvents");
    QTest::newRow("to the source") << true << true << 1;
    QTest::newRow("to the analysis sheet") << false << true << 0;
    // The click on the source data is counted even when its sheet cannot be found, so one event is
    // expected beside the failure.
    QTest::newRow("no source sheet") << true << false << 1;
    QTest::newRow("no analysis sheet") << false << false << 0;
  }
  void checkSourceData()
  {
    QFETCH(bool, toSource);
    QFETCH(bool, sheetExists);
    QFETCH(int, dataEvents);
    enterAnalysis();
    // Start from the other sheet, so the activation shows.
    activate(toSource ? m_report.get() : m_data.get());
    // Only the analysis's own pointer is cleared. The sheet stays in the book and in the manager's
    // map, so the analysis is still found and the failure concerns the sheet alone.
    if (!sheetExists)
      (toSource ? m_analysis.source : m_analysis.analysis) = nullptr;
    const QsPtr<IKWorksheet> before = activeSheetOf(m_window);

    const KxPageAnswer answer = call("checkSourceData", {{"toSource", toSource}});
    QCOMPARE(answer.result["status"].asBool(), sheetExists);
    if (!sheetExists)
      QCOMPARE(message(answer), QStringLiteral("sheet not found."));
    // Without a target sheet the active one must stay as it was. With toSource true and the sheet
    // present, Data is expected after starting from Report.
    IKWorksheet* expected = !sheetExists ? before.get() : toSource ? m_data.get() : m_report.get();
    QCOMPARE(activeSheetOf(m_window).get(), expected);
    const QList<KDcInfoC::Event> clicks = Host::instance()->usageEvents()->events("xo_qs_analyse_pageclick");
    QCOMPARE(clicks.size(), dataEvents);
    // first() needs a list that is not empty, so the module is checked only in the rows that
    // expect an event.
    if (dataEvents)
      QCOMPARE(clicks.first().props.value("module"), QStringLiteral("data"));
  }
};

QS_HOST_TEST_MAIN(TestFieldListOperations)
#include "tst_fieldlistoperations.moc"
