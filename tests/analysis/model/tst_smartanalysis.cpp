// The analysis object: defaults, listener handling, analysis sheets, the field operations
// and the order of destruction.
#include "AnalysisHost.h"
#include "FakeListener.h"

#include "analysis/fieldmap/KFieldMap.h"
#include "analysis/model/KDateField.h"
#include "analysis/model/KSmartAnalysis.h"
#include "analysis/understand/ISmartUnderstand.h"

#include <qsom/IKWindow.h>

#include <QtTest>

#include <functional>

namespace {

// An analysis of the table A1:C4 on the first sheet, with table data as applying a result
// leaves it: a text, a numeric and a date field.
std::unique_ptr<KSmartAnalysis> analysedTable(AnalysisHost& env, QsPtr<IQsWorkbook>& wb)
{
  wb = env.book({{"Region", "Sales", "Day"},
                 {"North", "10", "2021/3/1"},
                 {"South", "20", "2021/3/2"},
                 {"North", "30", "2021/4/1"}},
                2);
  QsPtr<IQsWorksheet> sheet = AnalysisHost::sheet(wb.get(), 0);
  auto analysis = std::make_unique<KSmartAnalysis>(sheet.get());
  QsPtr<IQsRange> range = AnalysisHost::range(sheet.get(), 0, 0, 3, 2);
  auto data = std::make_unique<AnalysisTableData>(sheet.get(), range.get(), wb.get());
  auto region = std::make_unique<KStringField>(0, QStringLiteral("Region"));
  region->addValue(QStringLiteral("North"), 2);
  region->addValue(QStringLiteral("South"), 1);
  data->fields().append(std::move(region));
  data->fields().append(std::make_unique<KNumberField>(1, QStringLiteral("Sales"), false, PivotFunctionSum));
  data->fields().append(std::make_unique<KDateField>(2, QStringLiteral("Day"), DateGroupYearMonth));
  analysis->setTableData(std::move(data));
  return analysis;
}

} // namespace

class TestSmartAnalysis : public QObject
{
  Q_OBJECT

private slots:
  void newAnalysisIsPending();
  void operationsWithoutTableData_data();
  void operationsWithoutTableData();
  void setListenerTakesAndReleasesReferences();
  void removeListenerOnlyForTheStoredOne();
  void destructionCancelsTheListenerFirst();
  void destructionDeletesTheFieldGraphSheet_data();
  void destructionDeletesTheFieldGraphSheet();
  void fieldLookups_data();
  void fieldLookups();
  void sortFieldItemsWritesTheSortedField();
  void fieldListKeepsListOrderUpToTenFields_data();
  void fieldListKeepsListOrderUpToTenFields();
  void analysisSheetsAreNamedAndSelected();
  void forgetSheetMovesToTheLastRecord();
  void sheetUnderstandingLivesWithTheRecord();
  void identifyTablesOfTheOriginSheet();
  void fieldTypeNamesFromTheFieldMap_data();
  void fieldTypeNamesFromTheFieldMap();
  void closeFieldGraphBringsBackTheSheetBefore();
  void detachedFieldGraphSheetIsLeftToTheCaller();
};

void TestSmartAnalysis::newAnalysisIsPending()
{
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb = env.book({{"a"}});
  QsPtr<IQsWorksheet> sheet = AnalysisHost::sheet(wb.get(), 0);
  KSmartAnalysis analysis(sheet.get());
  QCOMPARE(analysis.state(), -1);
  QVERIFY(!analysis.hasFields());
  QCOMPARE(analysis.fieldCount(), 0);
  QVERIFY(analysis.tableLabel().isEmpty());
  QVERIFY(analysis.isRecommend(true));
  QVERIFY(analysis.isRecommend(false));
  QVERIFY(analysis.isAnalysisEmpty());
  QCOMPARE(analysis.sheetUnderstanding(), nullptr);
  QCOMPARE(analysis.spareFlag(), 1);
  QVERIFY(analysis.isFieldMapFirstShow());
  QCOMPARE(analysis.originSheet(), static_cast<IKWorksheet*>(sheet.get()));
  QCOMPARE(analysis.sourceSheet(), nullptr);
  QCOMPARE(analysis.analysisSheet(), nullptr);
  int step = 42;
  QVERIFY(!analysis.isCleanedCopy(&step));
  QCOMPARE(step, 42);
  QVERIFY(!analysis.isCleanedCopy(nullptr));
  analysis.setState(7);
  QCOMPARE(analysis.state(), 7);
}

void TestSmartAnalysis::operationsWithoutTableData_data()
{
  QTest::addColumn<QString>("operation");
  QTest::addColumn<int>("result");
  for (const char* op : {"fieldListJson", "fieldJson", "sortFieldItems", "resetFieldOrder", "newAnalysisSheet",
                         "selectAnalysisSheet", "openFieldGraphSheet", "closeFieldGraphSheet", "fieldTypeNames"})
    QTest::newRow(op) << op << 1;
}

void TestSmartAnalysis::operationsWithoutTableData()
{
  QFETCH(QString, operation);
  QFETCH(int, result);
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb = env.book({{"a"}});
  QsPtr<IQsWorksheet> sheet = AnalysisHost::sheet(wb.get(), 0);
  KSmartAnalysis analysis(sheet.get());
  QJsonArray array;
  QJsonObject object;
  QString t1, t2;
  const QHash<QString, std::function<HRESULT()>> calls{
    {"fieldListJson", [&] { return analysis.fieldListJson(array); }},
    {"fieldJson", [&] { return analysis.fieldJson("a", object); }},
    {"sortFieldItems", [&] { return analysis.sortFieldItems("a", 1, object); }},
    {"resetFieldOrder", [&] { return analysis.resetFieldOrder(); }},
    {"newAnalysisSheet", [&] { return analysis.newAnalysisSheet(); }},
    {"selectAnalysisSheet", [&] { return analysis.selectAnalysisSheet(sheet.get()); }},
    {"openFieldGraphSheet", [&] { return analysis.openFieldGraphSheet(); }},
    {"closeFieldGraphSheet", [&] { return analysis.closeFieldGraphSheet(); }},
    {"fieldTypeNames", [&] { return analysis.fieldTypeNames("a", t1, t2); }},
  };
  QCOMPARE(int(calls.value(operation)()), result);
  QVERIFY(array.isEmpty());
  QVERIFY(object.isEmpty());
  QVERIFY(!analysis.isNewSheetPending());
  QCOMPARE(AnalysisHost::sheetCount(wb.get()), 1);
  QCOMPARE(analysis.recommendedFieldIndex("a"), -1);
  QCOMPARE(analysis.fieldItemCount("a"), 0);
}

void TestSmartAnalysis::setListenerTakesAndReleasesReferences()
{
  AnalysisHost env;
  FakeListener first; // the listeners outlive the analysis, also after a failed check
  FakeListener second;
  QsPtr<IQsWorkbook> wb = env.book({{"a"}});
  auto analysis = std::make_unique<KSmartAnalysis>(AnalysisHost::sheet(wb.get(), 0).get());
  analysis->setListener(&first);
  QCOMPARE(first.count(), 2L);
  analysis->setListener(nullptr);
  QCOMPARE(analysis->listener(), &first);
  analysis->setListener(&first);
  QCOMPARE(first.count(), 2L);
  analysis->setListener(&second);
  QCOMPARE(first.count(), 1L);
  QCOMPARE(first.events(), (QStringList{"release", "release"}));
  QCOMPARE(second.count(), 2L);
  analysis.reset();
  QCOMPARE(second.count(), 1L);
  QVERIFY(second.isCancelled());
  QVERIFY(!first.isCancelled());
}

void TestSmartAnalysis::removeListenerOnlyForTheStoredOne()
{
  AnalysisHost env;
  FakeListener stored; // the listeners outlive the analysis, also after a failed check
  FakeListener other;
  QsPtr<IQsWorkbook> wb = env.book({{"a"}});
  KSmartAnalysis analysis(AnalysisHost::sheet(wb.get(), 0).get());
  analysis.setListener(&stored);
  analysis.removeListener(&other);
  analysis.removeListener(nullptr);
  QCOMPARE(analysis.listener(), &stored);
  QCOMPARE(other.count(), 1L);
  analysis.removeListener(&stored);
  QCOMPARE(analysis.listener(), nullptr);
  QCOMPARE(stored.count(), 1L);
  QVERIFY(!stored.isCancelled());
}

void TestSmartAnalysis::destructionCancelsTheListenerFirst()
{
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb;
  std::unique_ptr<KSmartAnalysis> analysis = analysedTable(env, wb);
  QCOMPARE(analysis->openFieldGraphSheet(), S_OK);
  QStringList events;
  FakeListener listener(&events);
  analysis->setListener(&listener);
  const int sheetsWithGraph = AnalysisHost::sheetCount(wb.get());
  // At cancel time nothing is released yet: the field-graph sheet is still there.
  listener.onCancel = [&] { events << QString::number(AnalysisHost::sheetCount(wb.get())); };
  analysis.reset();
  QCOMPARE(events, (QStringList{"cancel", QString::number(sheetsWithGraph), "release"}));
  QCOMPARE(listener.count(), 1L);
  QCOMPARE(AnalysisHost::sheetCount(wb.get()), sheetsWithGraph - 1);
}

void TestSmartAnalysis::destructionDeletesTheFieldGraphSheet_data()
{
  QTest::addColumn<bool>("editing");
  QTest::newRow("no cell being edited") << false;
  QTest::newRow("a cell being edited") << true;
}

void TestSmartAnalysis::destructionDeletesTheFieldGraphSheet()
{
  QFETCH(bool, editing);
  AnalysisHost env;
  QsPtr<IKMainWindow> window = env.host()->createCoreWindow();
  QsPtr<IQsWorkbook> wb;
  std::unique_ptr<KSmartAnalysis> analysis = analysedTable(env, wb);
  QsPtr<IQsWorksheet> second = AnalysisHost::sheet(wb.get(), 1);
  env.host()->activate(second.get());
  QCOMPARE(analysis->openFieldGraphSheet(), S_OK);
  QsPtr<IQsWorksheet> graph = qsWorksheet(analysis->fieldGraphSheet(false));
  QVERIFY(graph);
  QCOMPARE(AnalysisHost::sheetName(graph.get()), QStringLiteral("分析1"));
  QCOMPARE(AnalysisHost::sheetCount(wb.get()), 3);
  env.host()->activate(graph.get());
  env.host()->setEditing(editing);

  analysis.reset();
  QCOMPARE(AnalysisHost::activeSheet(wb.get()).get(), second.get());
  QCOMPARE(AnalysisHost::sheetCount(wb.get()), editing ? 3 : 2);
  QCOMPARE(graph->isDisposed() != 0, !editing);
  env.host()->setEditing(false);
  env.host()->closeCoreWindow(window.get());
}

void TestSmartAnalysis::fieldLookups_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("jsonResult");
  QTest::addColumn<int>("itemCount");
  QTest::addColumn<int>("rank");
  QTest::newRow("text field") << "Region" << 0 << 2 << 0;
  QTest::newRow("numeric field") << "Sales" << 0 << 0 << 1;
  QTest::newRow("date field") << "Day" << 0 << 0 << 2;
  QTest::newRow("unknown") << "Nothing" << int(E_FAIL) << 0 << -1;
  QTest::newRow("case matters") << "region" << int(E_FAIL) << 0 << -1;
}

void TestSmartAnalysis::fieldLookups()
{
  QFETCH(QString, name);
  QFETCH(int, jsonResult);
  QFETCH(int, itemCount);
  QFETCH(int, rank);
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb;
  std::unique_ptr<KSmartAnalysis> analysis = analysedTable(env, wb);
  QJsonObject json;
  QCOMPARE(int(analysis->fieldJson(name, json)), jsonResult);
  QCOMPARE(json.value("name").toString(), jsonResult == 0 ? name : QString());
  QCOMPARE(analysis->fieldItemCount(name), itemCount);
  QCOMPARE(analysis->recommendedFieldIndex(name), rank);
  QJsonObject sorted;
  QCOMPARE(int(analysis->sortFieldItems(name, 1, sorted)), jsonResult);
  QCOMPARE(sorted.isEmpty(), jsonResult != 0);
}

void TestSmartAnalysis::sortFieldItemsWritesTheSortedField()
{
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb;
  std::unique_ptr<KSmartAnalysis> analysis = analysedTable(env, wb);
  QJsonObject out;
  QCOMPARE(analysis->sortFieldItems("Region", 0, out), S_OK);
  const QJsonArray cells = out.value("cellList").toArray();
  QCOMPARE(cells.at(0).toObject().value("value").toString(), QStringLiteral("South"));
  QCOMPARE(analysis->resetFieldOrder(), S_OK);
  QJsonObject reset;
  QCOMPARE(analysis->fieldJson("Region", reset), S_OK);
  QCOMPARE(reset.value("cellList").toArray().at(0).toObject().value("value").toString(), QStringLiteral("North"));
}

void TestSmartAnalysis::fieldListKeepsListOrderUpToTenFields_data()
{
  QTest::addColumn<int>("fields");
  QTest::addColumn<QString>("first");
  QTest::newRow("10 fields in list order") << 10 << "F0";
  QTest::newRow("11 fields by weight") << 11 << "F10";
}

void TestSmartAnalysis::fieldListKeepsListOrderUpToTenFields()
{
  QFETCH(int, fields);
  QFETCH(QString, first);
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb = env.book({{"a"}});
  QsPtr<IQsWorksheet> sheet = AnalysisHost::sheet(wb.get(), 0);
  KSmartAnalysis analysis(sheet.get());
  auto data = std::make_unique<AnalysisTableData>(sheet.get(), nullptr, wb.get());
  for (int i = 0; i < fields; ++i) {
    const QJsonObject info{{"classType", "String"}, {"indexName", "X" + QString::number(i)}, {"predValue", i}};
    data->fields().append(std::make_unique<KStringField>(i, info, "F" + QString::number(i)));
  }
  analysis.setTableData(std::move(data));
  QJsonArray out;
  QCOMPARE(analysis.fieldListJson(out), S_OK);
  QCOMPARE(out.size(), fields);
  QCOMPARE(out.at(0).toObject().value("name").toString(), first);
  QCOMPARE(analysis.recommendedFieldIndex("F0"), fields - 1);
}

void TestSmartAnalysis::analysisSheetsAreNamedAndSelected()
{
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb;
  std::unique_ptr<KSmartAnalysis> analysis = analysedTable(env, wb);
  QCOMPARE(analysis->newAnalysisSheet(), S_OK);
  IKWorksheet* first = analysis->analysisSheet();
  QCOMPARE(analysis->newAnalysisSheet(), S_OK);
  IKWorksheet* second = analysis->analysisSheet();
  QVERIFY(analysis->isNewSheetPending());
  QCOMPARE(AnalysisHost::sheetName(qsWorksheet(first).get()), QStringLiteral("分析1"));
  QCOMPARE(AnalysisHost::sheetName(qsWorksheet(second).get()), QStringLiteral("分析2"));
  QCOMPARE(env.host()->log().records("bookChanged").size(), 2);

  QCOMPARE(analysis->selectAnalysisSheet(first), S_OK);
  QCOMPARE(analysis->analysisSheet(), first);
  QVERIFY(analysis->isSheetSwitched());
  QJsonArray fields;
  analysis->fieldListJson(fields);
  QVERIFY(!analysis->isSheetSwitched());
  // The source sheet itself changes nothing; a sheet of no record is refused.
  QCOMPARE(analysis->selectAnalysisSheet(analysis->sourceSheet()), S_OK);
  QCOMPARE(analysis->analysisSheet(), first);
  QCOMPARE(analysis->selectAnalysisSheet(AnalysisHost::sheet(wb.get(), 3).get()), E_FAIL);
  QCOMPARE(analysis->analysisSheet(), first);
}

void TestSmartAnalysis::forgetSheetMovesToTheLastRecord()
{
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb;
  std::unique_ptr<KSmartAnalysis> analysis = analysedTable(env, wb);
  analysis->newAnalysisSheet();
  IKWorksheet* first = analysis->analysisSheet();
  analysis->newAnalysisSheet();
  IKWorksheet* second = analysis->analysisSheet();
  analysis->selectAnalysisSheet(first);
  QCOMPARE(analysis->forgetSheet(first), S_OK);
  QCOMPARE(analysis->analysisSheet(), second);
  QCOMPARE(analysis->tableData()->records().size(), size_t(1));
  IKWorksheet* source = analysis->sourceSheet();
  QCOMPARE(analysis->forgetSheet(source), S_OK);
  QCOMPARE(analysis->sourceSheet(), nullptr);
  QCOMPARE(analysis->analysisSheet(), second);
}

void TestSmartAnalysis::sheetUnderstandingLivesWithTheRecord()
{
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb;
  std::unique_ptr<KSmartAnalysis> analysis = analysedTable(env, wb);
  QCOMPARE(analysis->sheetUnderstanding(), nullptr);
  analysis->newAnalysisSheet();
  QVERIFY(!analysis->hasSheetUnderstanding());
  ISmartUnderstand* report = analysis->sheetUnderstanding();
  QVERIFY(report);
  QCOMPARE(report->isFirstInsert(), 1);
  QCOMPARE(report->isLoaded(), 0);
  QCOMPARE(analysis->sheetUnderstanding(), report);
  QVERIFY(analysis->hasSheetUnderstanding());
  analysis->deleteSheetUnderstanding();
  QVERIFY(!analysis->hasSheetUnderstanding());
}

void TestSmartAnalysis::identifyTablesOfTheOriginSheet()
{
  AnalysisHost env;
  FakeListener listener; // outlives the analysis, which cancels it when it goes
  QsPtr<IQsWorkbook> wb;
  std::unique_ptr<KSmartAnalysis> analysis = analysedTable(env, wb);
  analysis->setListener(&listener);
  QJsonObject request;
  QVERIFY(!analysis->identifyTables(request));
  const QJsonArray tables = request.value("tableList").toArray();
  QCOMPARE(tables.size(), 1);
  QCOMPARE(tables.at(0).toObject().value("cellCount").toInt(), 12);

  // A cancelled request stops the export and leaves the document as it was.
  listener.cancel();
  QJsonObject stopped;
  analysis->identifyTables(stopped);
  QVERIFY(stopped.isEmpty());
}

void TestSmartAnalysis::closeFieldGraphBringsBackTheSheetBefore()
{
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb;
  std::unique_ptr<KSmartAnalysis> analysis = analysedTable(env, wb);
  QsPtr<IQsWorksheet> before = AnalysisHost::sheet(wb.get(), 1);
  env.host()->activate(before.get());
  QCOMPARE(analysis->openFieldGraphSheet(), S_OK);
  QsPtr<IQsWorksheet> graph = qsWorksheet(analysis->fieldGraphSheet(false));
  env.host()->activate(graph.get());
  QCOMPARE(analysis->openFieldGraphSheet(), S_OK); // already open: no second sheet
  QCOMPARE(AnalysisHost::sheetCount(wb.get()), 3);
  env.host()->activate(graph.get());

  QCOMPARE(analysis->closeFieldGraphSheet(), S_OK);
  QCOMPARE(AnalysisHost::activeSheet(wb.get()).get(), before.get());
  QVERIFY(graph->isDisposed());
  QCOMPARE(analysis->fieldGraphSheet(false), nullptr);
  QCOMPARE(analysis->analysisSheet(), nullptr);
  QCOMPARE(analysis->closeFieldGraphSheet(), S_FALSE);
}

void TestSmartAnalysis::detachedFieldGraphSheetIsLeftToTheCaller()
{
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb;
  std::unique_ptr<KSmartAnalysis> analysis = analysedTable(env, wb);
  QCOMPARE(analysis->openFieldGraphSheet(), S_OK);
  IKWorksheet* graph = analysis->fieldGraphSheet(true);
  QVERIFY(graph);
  QCOMPARE(analysis->fieldGraphSheet(false), nullptr);
  QVERIFY(analysis->analysisSheets().empty());
  analysis.reset();
  QsPtr<IQsWorksheet> kept = qsWorksheet(graph);
  QVERIFY(!kept->isDisposed());
  QCOMPARE(AnalysisHost::sheetCount(wb.get()), 3);
}

void TestSmartAnalysis::fieldTypeNamesFromTheFieldMap_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("withMap");
  QTest::addColumn<int>("result");
  QTest::addColumn<QString>("type1");
  QTest::addColumn<QString>("type2");
  QTest::newRow("text field in a group") << "Region" << true << 0 << "String" << "nr";
  QTest::newRow("numeric field in a group") << "Sales" << true << 0 << "Number" << "number";
  QTest::newRow("field the map leaves out") << "Day" << true << 0 << "Date" << QString(QChar(1));
  QTest::newRow("unknown field") << "Nothing" << true << int(E_FAIL) << "" << "";
  QTest::newRow("no field map") << "Region" << false << int(E_FAIL) << "" << "";
}

void TestSmartAnalysis::fieldTypeNamesFromTheFieldMap()
{
  QFETCH(QString, name);
  QFETCH(bool, withMap);
  QFETCH(int, result);
  QFETCH(QString, type1);
  QFETCH(QString, type2);
  AnalysisHost env;
  QsPtr<IQsWorkbook> wb = env.book({{"a"}});
  QsPtr<IQsWorksheet> sheet = AnalysisHost::sheet(wb.get(), 0);
  KSmartAnalysis analysis(sheet.get());
  auto data = std::make_unique<AnalysisTableData>(sheet.get(), nullptr, wb.get());
  auto info = [](const char* classType, const char* indexName) {
    return QJsonObject{{"classType", classType}, {"indexName", indexName}};
  };
  data->fields().append(std::make_unique<KStringField>(0, info("String", "X0"), "Region"));
  data->fields().append(std::make_unique<KNumberField>(1, info("Number", "X1"), "Sales"));
  data->fields().append(std::make_unique<KDateField>(2, info("Date", "X2"), "Day", DateGroupYearMonth));
  if (withMap) {
    const QJsonObject answer{
      {"dateFieldList", QJsonArray()},
      {"nrFieldList", QJsonArray{QJsonObject{
                        {"indexName", "X0"}, {"predValue", 0.9}, {"includeList", QJsonArray()}, {"relationList", QJsonArray()}}}},
      {"nsFieldList", QJsonArray()},
      {"otherFieldList", QJsonArray()},
      {"notRecommendFieldList", QJsonArray()},
      {"numberFieldList", QJsonArray{QJsonObject{{"indexName", "X1"}, {"predValue", 0.5}}}}};
    auto map = std::make_unique<KFieldMap>();
    map->fromJson(answer, data->fields());
    data->setFieldMap(std::move(map));
  }
  analysis.setTableData(std::move(data));
  QString t1, t2;
  QCOMPARE(int(analysis.fieldTypeNames(name, t1, t2)), result);
  QCOMPARE(t1, type1);
  QCOMPARE(t2, type2);
  QJsonObject page;
  QCOMPARE(int(analysis.fieldMapJson(page)), withMap ? 0 : 1);
  QCOMPARE(page.isEmpty(), !withMap);
  QJsonObject node;
  QCOMPARE(int(analysis.fieldMapNodeJson("Day", node)), 1);
}

QTEST_MAIN(TestSmartAnalysis)
#include "tst_smartanalysis.moc"
