// Understanding reports: loading the service's parts, part ids and lookups, likes, chart type
// changes, inserts, recommendations with their pivot layouts, and the sheet references.

#include "ReportFixtures.h"

#include <analysis/understand/IReportPartWriter.h>
#include <analysis/understand/KRecommendUnderstand.h>
#include <analysis/understand/KUnderstand.h>

#include <QJsonArray>
#include <QtTest>

#include <climits>

namespace {

// A fixture without this key, or whose root is no object, gives an empty array here rather than an
// error, because QJsonObject::value and toArray fall back to empty values.
QJsonArray reportDictList(const QString& fixture)
{
  return loadReportFixture(fixture).object().value("reportDictList").toArray();
}

// A report loaded with the overview part (mountNode1, no chart) and the ranking part
// (mountNode2, a "bar" chart).
std::unique_ptr<KUnderstand> loadedSheetReport(QsPtr<IUnknown> sheet = QsPtr<IUnknown>())
{
  // The result and the page JSON of the load are dropped here; tests that care about either call
  // loadParts themselves.
  auto report = std::make_unique<KUnderstand>(std::move(sheet));
  QJsonArray partsJson;
  report->loadParts(nullptr, reportDictList("understand_payload.json"), partsJson);
  return report;
}

std::unique_ptr<KRecommendUnderstand> fixtureRecommendations(QsPtr<IUnknown> sheet = QsPtr<IUnknown>())
{
  // The recommendation fixture is a bare array, without the reportDictList wrapper of the sheet
  // report. The factory loads it at once, so the returned set already counts as loaded.
  return KRecommendUnderstand::fromRecommendChartList(std::move(sheet),
                                                      loadReportFixture("recommend_chart_list.json").array());
}

QJsonObject partJson(const ISmartUnderstand& report, const QString& partId)
{
  // An unknown id leaves the object as it was, so the caller gets an empty object for it and no
  // sign of an error.
  QJsonObject out;
  report.partToJson(partId, out);
  return out;
}

// Takes the place of the real part writer: it keeps the arguments of the latest call, counts the
// calls and returns whatever result the test has set. The fields are overwritten by each call, so
// they must be checked before the next insert.
class RecordingWriter : public IReportPartWriter
{
public:
  HRESULT writePart(const KReportPart& part, const QString& chartType, const QString& insertType,
                    bool isNewSheet, QString* newSheetName, bool selectStart) override
  {
    ++calls;
    partId = part.partId();
    // The parameters hide the fields of the same name, so this-> is required; without it the bool
    // assignments below would set the parameters to themselves and record nothing.
    this->chartType = chartType;
    this->insertType = insertType;
    this->isNewSheet = isNewSheet;
    this->selectStart = selectStart;
    // A name is handed back only when a new sheet was asked for and the caller gave somewhere to
    // put it; callers may pass nullptr. It is set before the result is looked at, so a failing
    // result does not hold it back.
    if (isNewSheet && newSheetName)
      *newSheetName = part.analysisTypeForChart(chartType) + "_1";
    return result;
  }

  // Set this before an insert to see how the report passes a writer's failure on.
  HRESULT result = S_OK;
  // Shows whether a call got as far as the writer at all, which the other fields cannot tell
  // because they keep their old values.
  int calls = 0;
  QString partId;
  QString chartType;
  QString insertType;
  bool isNewSheet = false;
  bool selectStart = false;
};

} // namespace

// Qt Test runs the private slots as test cases, and a slot ending in _data supplies the rows for
// the slot it is named after. Each case builds its own reports, so none depends on what an earlier
// one left behind.
class TestUnderstand : public QObject
{
  Q_OBJECT

private slots:
  void loadsServiceParts();
  void malformedAnswer();
  void emptyAnswer();
  void secondLoadReplacesParts();
  void nonObjectEntriesTakeTheirPosition();
  void partIdAt_data();
  void partIdAt();
  void missingPart_data();
  void missingPart();
  void indexOfPart();
  void chartTypeChange();
  void partTable();
  void insertPart();
  void likes();
  void recommendations();
  void sheetReferences();
};

void TestUnderstand::loadsServiceParts()
{
  // The braces matter: with round brackets this line would declare a function instead of a report.
  KUnderstand report{QsPtr<IUnknown>()};
  QCOMPARE(report.isLoaded(), 0);
  QCOMPARE(report.isFirstInsert(), 1);
  QVERIFY(report.isEmpty());

  QJsonArray partsJson;
  // loadParts does two things at once: it fills the report and writes the page form of the parts
  // into the array, which is compared with a fixture of its own.
  QCOMPARE(report.loadParts(nullptr, reportDictList("understand_payload.json"), partsJson), S_OK);
  QVERIFY(sameJson(QJsonDocument(partsJson), loadReportFixture("understand_page_parts.json")));

  // Loading changes the loaded flag but leaves the first-insert flag at 1; only an insert attempt
  // clears that one.
  QCOMPARE(report.isLoaded(), 1);
  QCOMPARE(report.isFirstInsert(), 1);
  QVERIFY(!report.isEmpty());
  QCOMPARE(report.partCount(), 2);
  QCOMPARE(report.nameListOfPart("mountNode2"), (QStringList{"Region", "Amount"}));

  // Writing the parts out again must give exactly what the load gave, so the page form depends on
  // the stored parts alone.
  QJsonArray again;
  QCOMPARE(report.toJsonArray(again), S_OK);
  QCOMPARE(again, partsJson);
}

void TestUnderstand::malformedAnswer()
{
  KUnderstand report{QsPtr<IUnknown>()};
  QJsonArray partsJson;
  // Odd entries do not fail the load; the result stays S_OK and the parts come out in the form the
  // fixture lists.
  QCOMPARE(report.loadParts(nullptr, reportDictList("malformed_report.json"), partsJson), S_OK);
  QVERIFY(sameJson(QJsonDocument(partsJson), loadReportFixture("malformed_page_parts.json")));

  // The odd texts survive the compact web-shape text too.
  const KReportPart* part = report.findPart("mountNode4");
  // The pointer is used below, and a failed QVERIFY leaves the test function here instead of going
  // on with null.
  QVERIFY(part);
  QJsonParseError error;
  // The text is parsed back rather than compared as a string, so key order and escaping do not
  // matter. The chart type in it is the one passed in, here "pie".
  const QJsonDocument shape = QJsonDocument::fromJson(part->webShapeText("pie").toUtf8(), &error);
  QCOMPARE(error.error, QJsonParseError::NoError);
  QCOMPARE(shape.object().value("conclusion").toString(), part->conclusion());
  QCOMPARE(shape.object().value("chartData").toObject().value("chartType").toString(), QString("pie"));
}

void TestUnderstand::emptyAnswer()
{
  KUnderstand report{QsPtr<IUnknown>()};
  QJsonArray partsJson;
  QCOMPARE(report.loadParts(nullptr, QJsonArray(), partsJson), S_OK);
  // Loaded and empty are separate states: an answer with no parts still counts as loaded.
  QCOMPARE(report.isLoaded(), 1);
  QVERIFY(report.isEmpty());
  QVERIFY(partsJson.isEmpty());

  // An empty answer after a full one empties the report.
  auto loaded = loadedSheetReport();
  // The array still belongs to the caller; what is checked here is that the report drops both old
  // parts and that index 0 no longer has an id.
  QCOMPARE(loaded->loadParts(nullptr, QJsonArray(), partsJson), S_OK);
  QVERIFY(loaded->isEmpty());
  QCOMPARE(loaded->partIdAt(0), QString());
}

void TestUnderstand::secondLoadReplacesParts()
{
  auto report = loadedSheetReport();
  // Ids come from the position in the answer, so this single entry becomes mountNode1 again. Parts
  // must be replaced and not appended: otherwise the old mountNode2 would still be found, or the
  // new entry would become mountNode3.
  const QJsonArray second{QJsonObject{{"analysisType", "Second answer"}}};
  QJsonArray partsJson;
  QCOMPARE(report->loadParts(nullptr, second, partsJson), S_OK);

  QCOMPARE(report->partCount(), 1);
  QCOMPARE(report->partIdAt(0), QString("mountNode1"));
  QVERIFY(!report->findPart("mountNode2"));
  QCOMPARE(report->findPart("mountNode1")->analysisType(), QString("Second answer"));
  QCOMPARE(partsJson.size(), 1);
}

void TestUnderstand::nonObjectEntriesTakeTheirPosition()
{
  // The number 5 is no part, yet it takes position 0 as a blank mountNode1. Skipping it would move
  // "Amount by Region" from mountNode2 to mountNode1, and ids would no longer match positions in
  // the service's list.
  const QJsonArray list{5, QJsonObject{{"analysisType", "Amount by Region"}}};

  auto recommendations = KRecommendUnderstand::fromRecommendChartList(QsPtr<IUnknown>(), list);
  QCOMPARE(recommendations->partCount(), 2);
  QCOMPARE(recommendations->findPart("mountNode1")->analysisType(), QString());
  QCOMPARE(recommendations->findPart("mountNode2")->analysisType(), QString("Amount by Region"));

  KUnderstand report{QsPtr<IUnknown>()};
  QJsonArray partsJson;
  report.loadParts(nullptr, list, partsJson);
  QCOMPARE(report.partIdAt(1), QString("mountNode2"));
  // The page form names the blank part as well, with its id as chartName.
  QCOMPARE(partsJson.at(0).toObject().value("chartName").toString(), QString("mountNode1"));
}

void TestUnderstand::partIdAt_data()
{
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("partId");

  // The report has two parts, so 0 and 1 are the valid indexes and 2 is the first one past the
  // end. Ids count from one, so INT_MAX has to be turned away before one is added to it, as signed
  // overflow is undefined.
  QTest::newRow("first") << 0 << "mountNode1";
  QTest::newRow("last") << 1 << "mountNode2";
  QTest::newRow("count") << 2 << "";
  QTest::newRow("negative") << -1 << "";
  QTest::newRow("INT_MAX") << INT_MAX << "";
  QTest::newRow("INT_MIN") << INT_MIN << "";
}

void TestUnderstand::partIdAt()
{
  QFETCH(int, index);
  QFETCH(QString, partId);
  QCOMPARE(loadedSheetReport()->partIdAt(index), partId);
}

void TestUnderstand::missingPart_data()
{
  QTest::addColumn<QString>("partId");

  // The fixture holds three recommendations, so mountNode4 is the first id past them. The other
  // rows are near misses: ids match as exact text, and reading just the number would wrongly
  // accept "mountNode01" or turn "mountNode0" into index -1.
  QTest::newRow("beyond the parts") << "mountNode4";
  QTest::newRow("empty") << "";
  QTest::newRow("other case") << "MountNode1";
  QTest::newRow("leading zero") << "mountNode01";
  QTest::newRow("trailing blank") << "mountNode1 ";
  QTest::newRow("zero") << "mountNode0";
}

// Runs each lookup and change with an id that no part has. The rule is that output arguments keep
// what the caller put in them, so each is filled with a recognisable value first. S_FALSE still
// passes a SUCCEEDED check, so callers must compare it explicitly.
void TestUnderstand::missingPart()
{
  QFETCH(QString, partId);
  auto report = fixtureRecommendations();
  const QJsonObject marker{{"untouched", true}};

  QJsonArray table;
  QCOMPARE(report->partTableToJson(partId, table), S_FALSE);
  QVERIFY(table.isEmpty());

  QJsonObject out = marker;
  QCOMPARE(report->partToJsonForChartType("pie", partId, out), S_FALSE);
  QCOMPARE(out, marker);
  // Unlike partToJsonForChartType, this returns S_OK for an unknown id, so only the unchanged
  // object tells that nothing was found.
  QCOMPARE(report->partToJson(partId, out), S_OK);
  QCOMPARE(out, marker);

  QString chartType = "kept", title = "kept";
  // The index -1 is the sign for "not found"; the two strings must not be cleared in that case.
  QCOMPARE(report->indexOfPart(partId, chartType, title), -1);
  QCOMPARE(chartType, QString("kept"));
  QCOMPARE(title, QString("kept"));

  QCOMPARE(report->nameListOfPart(partId), QStringList());
  QStringList rows{"r"}, columns{"c"}, values{"v"};
  report->pivotLayoutOfPart(partId, rows, columns, values);
  QCOMPARE(rows, QStringList{"r"});
  QCOMPARE(columns, QStringList{"c"});
  QCOMPARE(values, QStringList{"v"});

  // Both setters answer S_OK for an unknown id, so the whole report is compared before and after
  // to show that no other part was touched.
  QJsonArray before;
  report->toJsonArray(before);
  QCOMPARE(report->setPartLike(partId, true), S_OK);
  QCOMPARE(report->setPartChartType(partId, "pie"), S_OK);
  QJsonArray after;
  report->toJsonArray(after);
  QCOMPARE(after, before);

  QCOMPARE(report->insertPart(partId, "bar", "chart", false, nullptr, true), S_FALSE);
  // Even an insert that finds no part uses up the first insert.
  QCOMPARE(report->isFirstInsert(), 0);
}

void TestUnderstand::indexOfPart()
{
  auto report = loadedSheetReport();
  // The stale text shows that a found part without a chart overwrites the chart type with an empty
  // one, whereas an unknown id would leave it.
  QString chartType = "stale", title;
  QCOMPARE(report->indexOfPart("mountNode1", chartType, title), 0);
  QCOMPARE(chartType, QString());
  QCOMPARE(title, QString("Overview"));

  // The service's chart type and title, whatever the page shows now.
  report->setPartChartType("mountNode2", "pie");
  QCOMPARE(report->indexOfPart("mountNode2", chartType, title), 1);
  QCOMPARE(chartType, QString("bar"));
  QCOMPARE(title, QString("Amount by Region"));
}

void TestUnderstand::chartTypeChange()
{
  auto report = loadedSheetReport();
  QCOMPARE(report->setPartChartType("mountNode2", "pie"), S_OK);
  // The page form carries two types: chartType stays the service's "bar", while curChartType
  // follows the change to "pie".
  QJsonObject chartData = partJson(*report, "mountNode2").value("chartData").toObject();
  QCOMPARE(chartData.value("chartType").toString(), QString("bar"));
  QCOMPARE(chartData.value("curChartType").toString(), QString("pie"));
  QCOMPARE(report->findPart("mountNode2")->chartData()->hostChartType(), 51);

  QJsonObject shown;
  // The type passed in replaces chartType in this one output only. The stored choice is not
  // touched, so curChartType is still the "pie" set above.
  QCOMPARE(report->partToJsonForChartType("rowBar", "mountNode2", shown), S_OK);
  chartData = shown.value("chartData").toObject();
  QCOMPARE(chartData.value("chartType").toString(), QString("rowBar"));
  QCOMPARE(chartData.value("curChartType").toString(), QString("pie"));

  // A part without chart data has nothing to change.
  const QJsonObject before = partJson(*report, "mountNode1");
  QCOMPARE(report->setPartChartType("mountNode1", "pie"), S_OK);
  QCOMPARE(partJson(*report, "mountNode1"), before);
  // Makes sure the comparison above really was about a part without chart data.
  QVERIFY(!before.contains("chartData"));
}

void TestUnderstand::partTable()
{
  auto report = loadedSheetReport();
  // The table of a text part is there for the workbook, though its page form sends none.
  QJsonArray table;
  QCOMPARE(report->partTableToJson("mountNode1", table), S_OK);
  QCOMPARE(table.size(), 6);
  QCOMPARE(table.at(4).toArray(), (QJsonArray{"Highest", "East (215.5)"}));

  QJsonArray cut;
  // The second row has one cell where the first has two. The table ends at that row: the result is
  // S_FALSE, but the rows before it are kept, here the single row a, b.
  const QJsonArray ragged{QJsonObject{{"tableData", QJsonArray{QJsonArray{"a", "b"}, QJsonArray{"c"}}}}};
  report->loadParts(nullptr, ragged, cut);
  QJsonArray rows;
  QCOMPARE(report->partTableToJson("mountNode1", rows), S_FALSE);
  QCOMPARE(rows, (QJsonArray{QJsonArray{"a", "b"}}));
}

void TestUnderstand::insertPart()
{
  auto report = loadedSheetReport();
  QString newSheetName;
  // Without a writer of its own the part is written into its sheet, which this one is not.
  QVERIFY(FAILED(report->insertPart("mountNode2", "pie", "", true, &newSheetName, true)));
  // A failed insert clears the first-insert flag too.
  QCOMPARE(report->isFirstInsert(), 0);
  QVERIFY(newSheetName.isEmpty());

  // The test keeps its share of the writer so that it can read the recorded arguments after each
  // insert.
  auto writer = std::make_shared<RecordingWriter>();
  report->setPartWriter(writer);
  QCOMPARE(report->insertPart("mountNode2", "pie", "chart", true, &newSheetName, false), S_OK);
  QCOMPARE(writer->calls, 1);
  QCOMPARE(writer->partId, QString("mountNode2"));
  QCOMPARE(writer->chartType, QString("pie"));
  QCOMPARE(writer->insertType, QString("chart"));
  QVERIFY(writer->isNewSheet);
  QVERIFY(!writer->selectStart);
  // The name is built from the analysis type for the requested "pie", not from the service's title
  // "Amount by Region".
  QCOMPARE(newSheetName, QString("Amount share by Region_1"));

  // The writer is still reached and records the part; its failure code comes back to the caller
  // unchanged.
  writer->result = E_FAIL;
  QCOMPARE(report->insertPart("mountNode1", "", "table", false, nullptr, true), E_FAIL);
  QCOMPARE(writer->partId, QString("mountNode1"));
  QVERIFY(writer->selectStart);

  // An unknown part is turned away before the writer is called, so the count stays at 2.
  QCOMPARE(report->insertPart("mountNode7", "", "", false, nullptr, true), S_FALSE);
  QCOMPARE(writer->calls, 2);
}

void TestUnderstand::likes()
{
  auto recommendations = fixtureRecommendations();
  QCOMPARE(recommendations->setPartLike("mountNode2", true), S_OK);
  QJsonArray parts;
  recommendations->toJsonArray(parts);
  QCOMPARE(parts.size(), 3);
  // Parts start out not liked, and the flag is present even when false. Only index 1, which is
  // mountNode2, changes.
  QCOMPARE(parts.at(0).toObject().value("like"), QJsonValue(false));
  QCOMPARE(parts.at(1).toObject().value("like"), QJsonValue(true));
  QCOMPARE(parts.at(2).toObject().value("like"), QJsonValue(false));
  recommendations->setPartLike("mountNode2", false);
  QCOMPARE(partJson(*recommendations, "mountNode2").value("like"), QJsonValue(false));

  auto report = loadedSheetReport();
  // A sheet report accepts the call with S_OK, but its page form has no like entry at all.
  QCOMPARE(report->setPartLike("mountNode2", true), S_OK);
  QVERIFY(!partJson(*report, "mountNode2").contains("like"));
}

void TestUnderstand::recommendations()
{
  auto recommendations = fixtureRecommendations();
  QCOMPARE(recommendations->isLoaded(), 1);
  QCOMPARE(recommendations->isFirstInsert(), 1);
  QCOMPARE(recommendations->partCount(), 3);

  // Rows and columns are replaced; value names are added to what the list holds.
  QStringList rows{"old"}, columns{"old"}, values{"kept"};
  // The recommendation has no column field, so "old" is replaced by an empty list. Passing the
  // same value list twice would therefore collect names from both calls.
  recommendations->pivotLayoutOfPart("mountNode3", rows, columns, values);
  QCOMPARE(rows, QStringList{"Date"});
  QCOMPARE(columns, QStringList());
  QCOMPARE(values, (QStringList{"kept", "Date"}));

  const KRecommendChart* countByDate = recommendations->findRecommendation("mountNode3");
  QVERIFY(countByDate);
  // QCOMPARE needs both sides to have the same type, hence the size_t.
  QCOMPARE(countByDate->dataFields().size(), size_t(1));
  QCOMPARE(countByDate->dataFields().front().aggregate, RecommendAggregate::Count);
  QCOMPARE(recommendations->findRecommendation("mountNode1")->dataFields().front().aggregate,
           RecommendAggregate::Sum);

  // A sheet report has no layouts.
  auto report = loadedSheetReport();
  // One list serves as all three outputs, so a write to any of them would show.
  QStringList untouched{"x"};
  report->pivotLayoutOfPart("mountNode2", untouched, untouched, untouched);
  QCOMPARE(untouched, QStringList{"x"});

  // Reloading recommendations keeps them recommendations.
  QJsonArray partsJson;
  recommendations->loadParts(nullptr, loadReportFixture("recommend_chart_list.json").array(), partsJson);
  QCOMPARE(partsJson.at(0).toObject().value("like"), QJsonValue(false));
  QVERIFY(recommendations->findRecommendation("mountNode1"));
}

// Reference counts show who holds the sheet. The inner blocks destroy the report or the
// recommendations before the counts are read again, so a reference kept too long shows up as a
// count above 1.
void TestUnderstand::sheetReferences()
{
  // Taken before the two sheets are made, so the final difference of 2 is exactly those sheets and
  // nothing else is left alive.
  const int liveBefore = qsLiveObjectCount();
  const QsPtr<CountedSheet> sheet = makeCountedSheet();
  const QsPtr<CountedSheet> otherSheet = makeCountedSheet();
  {
    auto report = std::make_unique<KUnderstand>(asUnknown(sheet));
    // One reference is the test's own and one is the report's.
    QCOMPARE(sheet->refCount(), ULONG(2));
    QJsonArray partsJson;
    report->loadParts(otherSheet.get(), reportDictList("understand_payload.json"), partsJson);
    // The report, its two parts and the chart data of the second part.
    QCOMPARE(sheet->refCount(), ULONG(5));
    // The sheet passed to loadParts is not kept; the parts and chart data hold the one the report
    // was constructed with.
    QCOMPARE(otherSheet->refCount(), ULONG(1));
    QCOMPARE(report->findPart("mountNode1")->hostSheet(), static_cast<IUnknown*>(sheet.get()));
    QCOMPARE(report->findPart("mountNode2")->chartData()->hostSheet(), static_cast<IUnknown*>(sheet.get()));

    report->clearParts();
    // Clearing releases the three references of the parts and chart data, from 5 back to 2, while
    // the report keeps its own. The load after it gives the destructor parts to release as well.
    QCOMPARE(sheet->refCount(), ULONG(2));
    report->loadParts(nullptr, reportDictList("understand_payload.json"), partsJson);
  }
  QCOMPARE(sheet->refCount(), ULONG(1));
  {
    auto recommendations = fixtureRecommendations(asUnknown(sheet));
    // The test, the set, its three parts and the chart data of each: 8 references.
    QCOMPARE(sheet->refCount(), ULONG(1 + 1 + 3 + 3));
  }
  QCOMPARE(sheet->refCount(), ULONG(1));
  QCOMPARE(qsLiveObjectCount(), liveBefore + 2);
}

// These tests need no window system, so a core application is enough. The moc include below is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestUnderstand)
#include "tst_understand.moc"
