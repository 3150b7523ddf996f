// What the field-list and field-map pages read through their bridges: the field names, the
// field list (unanswered before a result and for a refused table), the field map and one
// node of it, with their failure texts.

#include "FakeAnalysis.h"
#include "HostDocuments.h"

#include "pages/KQsSmartchartWebWidget.h"
#include "pages/SmartchartPageUrls.h"

#include <hostshell/HostTestMain.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>
#include <zazirod/KPluginsSettings.h>
#include <zazirod/KxWebPage.h>

#include <json/writer.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace {

// An analysis whose model answers are set by the test.
class ModelAnalysis : public FakeSmartAnalysis
{
public:
  // Feeds both fieldNames() and fieldCount(), independently of what list holds.
  QStringList names;
  HRESULT listResult = S_OK;
  QJsonArray list;
  HRESULT mapResult = S_OK;
  QJsonObject map;
  QHash<QString, QJsonObject> nodes;

  QStringList fieldNames() override { return names; }
  int fieldCount() override { return names.size(); }
  // Turns up as "fieldRowCount":4 in the expected field list.
  int rowCount() override { return 4; }
  HRESULT fieldListJson(QJsonArray& out) override
  {
    // The list is handed out even with a failing result, so the page's answer has to follow the
    // result and not the content.
    out = list;
    return listResult;
  }
  HRESULT fieldMapJson(QJsonObject& out) override
  {
    out = map;
    return mapResult;
  }
  HRESULT fieldMapNodeJson(const QString& name, QJsonObject& out) override
  {
    // An unknown name gives an empty object together with E_FAIL, which is the source of the
    // "field not found." answer.
    out = nodes.value(name);
    return nodes.contains(name) ? S_OK : E_FAIL;
  }
};

// Object keys come out sorted, so the expected answers below must list theirs alphabetically, for
// example "msg" before "status".
QString compact(const Json::Value& value)
{
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return QString::fromStdString(Json::writeString(builder, value));
}

QJsonObject json(const char* text)
{
  return QJsonDocument::fromJson(text).object();
}

} // namespace

// Each test sets the answers of m_analysis, enters it for the active sheet if the case needs one,
// loads a page of the right type and calls an operation as the page's script would. The reply is
// compared as compact text. The workbook stays open for the whole class, since its sheet is the
// key under which the analysis is found.
class TestFieldPageReads : public QObject
{
  Q_OBJECT

  KxMainWindow* m_window = nullptr;
  std::unique_ptr<InstalledManager> m_managed;
  // A member, because the manager holds its plain address for as long as a test runs.
  ModelAnalysis m_analysis;

  // Returns null if the page does not finish loading, so callers check the pointer before use. The
  // caller owns the widget, and with it the page.
  std::unique_ptr<KQsSmartchartWebWidget> loadedPage(int pageType)
  {
    auto widget = std::make_unique<KQsSmartchartWebWidget>(nullptr, m_window, pageType, 0);
    widget->init(tavio::smartchartPageUrl(pageType), QStringLiteral("tavio"), true, 0);
    if (!QTest::qWaitFor([&] { return widget->finishedLoadCount() == 1; }))
      return nullptr;
    return widget;
  }

  // Has to run after init(), which installs a new manager. Tests that skip this call see a sheet
  // without an analysis.
  void enterAnalysis() { m_managed->manager.bySheet.insert(activeSheetOf(m_window).get(), &m_analysis); }

private slots:
  void initTestCase()
  {
    KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("tavio"));
    settings.setValue(QStringLiteral("pageHost"), QStringLiteral("https://pages.test"));
    m_window = Host::instance()->mainWindow();
    QVERIFY(QTest::qWaitFor([&] { return m_window->getActiveCoreView() != nullptr; }));
    QsHost* documents = QsHost::of(Host::instance()->app()->coreApplication());
    QVERIFY(documents->openWorkbook(QStringLiteral("book Reads\n| a | b |\n| 1 | 2 |\n")));
  }

  void init()
  {
    m_managed = std::make_unique<InstalledManager>();
    // Assigning a fresh object resets all answers to their defaults while the address stays the
    // same.
    m_analysis = ModelAnalysis();
  }

  // Pages are local to the test functions, so they are already destroyed when the manager goes.
  void cleanup() { m_managed.reset(); }

  void fieldNameList_data()
  {
    QTest::addColumn<bool>("withAnalysis");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("answer");
    QTest::newRow("no analysis") << false << QStringList() << R"({"msg":"field list is empty.","status":false})";
    // An analysis without fields is still a success, with null in place of an empty array; a
    // missing analysis is a failure with a message.
    QTest::newRow("no fields") << true << QStringList() << R"({"fieldNameList":null,"status":true})";
    QTest::newRow("fields") << true << QStringList{"a", "b"} << R"({"fieldNameList":["a","b"],"status":true})";
  }

  void fieldNameList()
  {
    QFETCH(bool, withAnalysis);
    QFETCH(QStringList, names);
    QFETCH(QString, answer);
    m_analysis.names = names;
    if (withAnalysis)
      enterAnalysis();
    // Every page may ask.
    for (const int pageType : {int(FieldListPage), int(FieldGraphPage), int(InterpretationPage)}) {
      auto page = loadedPage(pageType);
      QVERIFY(page);
      const zazirod::KxPageAnswer reply = page->page()->call(QStringLiteral("fetchFieldNameList"));
      QVERIFY(reply.answered);
      QCOMPARE(compact(reply.result), answer);
    }
  }

  void fieldList_data()
  {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("listResult");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("answer");
    // fieldCount is 2, from the names, while fieldsList has one entry because "b" has no type. The
    // count therefore need not match the length of the list.
    const QString listed = R"({"fieldCount":2,"fieldRowCount":4,"fieldsList":[{"index":0,"name":"a","type":"t"}],"status":true})";
    QTest::newRow("not analysed yet") << -1 << int(S_OK) << false << QString();
    QTest::newRow("refused as too large") << 2 << int(S_OK) << false << QString();
    // State 3 is a failure too, but the list is answered as for state 0; of the states tried here,
    // -1 and 2 stay silent.
    QTest::newRow("payload not decodable") << 3 << int(S_OK) << true << listed;
    QTest::newRow("analysed") << 0 << int(S_OK) << true << listed;
    QTest::newRow("model fails") << 0 << int(E_FAIL) << true << R"({"msg":"get field list failed.","status":false})";
  }

  void fieldList()
  {
    QFETCH(int, state);
    QFETCH(int, listResult);
    QFETCH(bool, answered);
    QFETCH(QString, answer);
    m_analysis.names = QStringList{"a", "b"};
    m_analysis.stateValue = state;
    m_analysis.listResult = listResult;
    // The field without "type" is not listed.
    m_analysis.list = QJsonArray{json(R"({"name":"a","type":"t","extra":1})"), json(R"({"name":"b"})")};
    enterAnalysis();
    auto page = loadedPage(FieldListPage);
    QVERIFY(page);
    const zazirod::KxPageAnswer reply = page->page()->call(QStringLiteral("fetchFieldList"));
    // Shows that the call was dispatched, so a missing answer is the bridge's silence and not an
    // unknown operation.
    QVERIFY(reply.dispatched);
    QCOMPARE(reply.answered, answered);
    // Without an answer there is no result to compare, and the expected text of those rows is
    // empty.
    if (answered)
      QCOMPARE(compact(reply.result), answer);
  }

  void fieldMap_data()
  {
    QTest::addColumn<bool>("withAnalysis");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("answer");
    // fieldCount is 1 because fieldMap() sets a single name; it does not come from the map's own
    // content.
    QTest::newRow("map") << true << "fetchFieldMap" << QString()
                         << R"({"data":{"fieldCount":1,"fieldMap":[{"fieldList":[{"name":"a","predValue":0.5}],"type":"g"}],"view":"v"},"status":true})";
    QTest::newRow("map without analysis")
        << false << "fetchFieldMap" << QString()
        << R"({"msg":"analysis object is null, make sure you have start a analysis.","status":false})";
    // The model's entry for "b" has no direction; the 0 is added on the way to the page.
    QTest::newRow("node") << true << "fetchFieldMapInfo" << "a"
                          << R"({"data":{"includeList":[{"direction":0,"name":"b","predValue":0.25}],"name":"a"},"status":true})";
    // The empty literal makes an empty but non-null string, so the argument is sent without
    // content. QString() in the map rows is null and leaves it out.
    QTest::newRow("node without field") << true << "fetchFieldMapInfo" << ""
                                        << R"({"msg":"params error","status":false})";
    QTest::newRow("unknown node") << true << "fetchFieldMapInfo" << "zz"
                                  << R"({"msg":"field not found.","status":false})";
  }

  void fieldMap()
  {
    QFETCH(bool, withAnalysis);
    QFETCH(QString, op);
    QFETCH(QString, field);
    QFETCH(QString, answer);
    m_analysis.names = QStringList{"a"};
    m_analysis.map = json(R"({"view":"v","fieldMap":[{"type":"g","fieldList":[{"name":"a","predValue":0.5}]}]})");
    m_analysis.nodes.insert(QStringLiteral("a"), json(R"({"name":"a","includeList":[{"name":"b","predValue":0.25}]})"));
    if (withAnalysis)
      enterAnalysis();
    auto page = loadedPage(FieldGraphPage);
    QVERIFY(page);
    QVariantMap args;
    // Tests for null, not for empty; isEmpty() would drop the argument in the "node without field"
    // row and change what that row covers.
    if (!field.isNull())
      args.insert(QStringLiteral("field"), field);
    const zazirod::KxPageAnswer reply = page->page()->call(op, args);
    QVERIFY(reply.answered);
    QCOMPARE(compact(reply.result), answer);
  }

  // After init() the map is an empty object and mapResult is S_OK, so the failure has to come from
  // the map being empty.
  void emptyFieldMapFails()
  {
    enterAnalysis();
    auto page = loadedPage(FieldGraphPage);
    QVERIFY(page);
    const zazirod::KxPageAnswer reply = page->page()->call(QStringLiteral("fetchFieldMap"));
    QCOMPARE(QString::fromStdString(reply.result["msg"].asString()), QStringLiteral("get field map failed."));
  }
};

QS_HOST_TEST_MAIN(TestFieldPageReads)
#include "tst_fieldpagereads.moc"
