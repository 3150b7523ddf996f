// Usage events of the analysis pages: the text codes, the chart properties of report parts
// and what each report function sends.

#include "FakeAnalysis.h"

#include "pages/PageUsageEvents.h"

#include <hostshell/HostTestMain.h>
#include <qor/KDcInfoC.h>

#include <QJsonDocument>

namespace {

using Props = QHash<QString, QString>;

// Without a name this returns the events of all names, which lets a test check that nothing else
// was sent.
QList<KDcInfoC::Event> events(const QString& name = QString())
{
  KDcInfoC* recorder = Host::instance()->usageEvents();
  return name.isEmpty() ? recorder->events() : recorder->events(name);
}

// The event's properties without the one every event gets.
Props propsOf(const KDcInfoC::Event& event)
{
  Props props = event.props;
  props.remove(QStringLiteral("plugin_version"));
  return props;
}

QJsonObject json(const char* text)
{
  return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The expected codes in the tests come from these values. Two rows and one value give "r-r-v"; the
// item counts 12 and 3, with 0 for the value field, give "12-3-0"; the first and second type names
// give "string-string-number" and "g1-g2-g1".
FakeSmartAnalysis salesAnalysis()
{
  FakeSmartAnalysis analysis;
  analysis.rows = QStringList{QStringLiteral("region"), QStringLiteral("product")};
  analysis.values = QStringList{QStringLiteral("amount")};
  analysis.itemCounts = {{QStringLiteral("region"), 12}, {QStringLiteral("product"), 3}};
  analysis.typeNames = {{QStringLiteral("region"), {QStringLiteral("string"), QStringLiteral("g1")}},
                        {QStringLiteral("product"), {QStringLiteral("string"), QStringLiteral("g2")}},
                        {QStringLiteral("amount"), {QStringLiteral("number"), QStringLiteral("g1")}}};
  analysis.label = QStringLiteral("sales");
  return analysis;
}

} // namespace

// Lets Props be used as a data column, which stores it in a QVariant. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Props)

class TestPageUsage : public QObject
{
  Q_OBJECT

private slots:
  // The recorder is shared by the whole run, so clear it to make events().first() and the counts
  // refer to the current test.
  void init() { Host::instance()->usageEvents()->clear(); }

  void structureCode_data()
  {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("values");
    QTest::addColumn<QString>("code");
    QTest::newRow("nothing") << 0 << 0 << 0 << "";
    QTest::newRow("two rows one value") << 2 << 0 << 1 << "r-r-v";
    QTest::newRow("column only") << 0 << 1 << 0 << "c";
    // One letter for each field, rows first, then columns, then values: 1, 2 and 1 give r, c-c and
    // v. An area without fields adds no separator.
    QTest::newRow("all areas") << 1 << 2 << 1 << "r-c-c-v";
  }
  void structureCode()
  {
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, values);
    QFETCH(QString, code);
    // The leading :: is needed because the test slot has the same name and would hide the function
    // under test. The same goes for the other tests named after their function.
    QCOMPARE(::structureCode(rows, columns, values), code);
  }

  void itemCountCode()
  {
    FakeSmartAnalysis analysis = salesAnalysis();
    QCOMPARE(::itemCountCode(&analysis, {QStringLiteral("region")}, {}, {QStringLiteral("amount")}), QStringLiteral("12-0"));
    // Unknown names count 0; columns follow rows; one "0" per value field.
    QCOMPARE(::itemCountCode(&analysis, {QStringLiteral("product")}, {QStringLiteral("nope")},
                             {QStringLiteral("a"), QStringLiteral("b")}),
             QStringLiteral("3-0-0-0"));
    // No fields give an empty text and not "0".
    QCOMPARE(::itemCountCode(&analysis, {}, {}, {}), QString());
  }

  void usageNames_data()
  {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("joined");
    QTest::newRow("plain") << QStringList{"a", "b"} << "a|b";
    // "x|y" loses its bar, as the bar separates names in the result. The second name is nothing
    // but a bar, so it ends up empty and is skipped without leaving a separator.
    QTest::newRow("bar removed") << QStringList{"x|y", "|"} << "xy";
    QTest::newRow("empty skipped") << QStringList{"", "a", ""} << "a";
    QTest::newRow("cut to 20") << QStringList{"abcdefghijklmnopqrstuvwxy"} << "abcdefghijklmnopqrst";
    // Bars are removed before the cut. Cutting first would keep five bars and leave only 15
    // letters.
    QTest::newRow("cut after removal") << QStringList{"|||||abcdefghijklmnopqrstuvwxy"} << "abcdefghijklmnopqrst";
  }
  void usageNames()
  {
    QFETCH(QStringList, names);
    QFETCH(QString, joined);
    QString out;
    appendUsageNames(names, out);
    QCOMPARE(out, joined);
    // Appending goes on after what is already there.
    QString more = QStringLiteral("first");
    appendUsageNames(names, more);
    // The separator is added only when a name follows, so names that all drop out leave "first"
    // unchanged.
    QCOMPARE(more, joined.isEmpty() ? QStringLiteral("first") : QStringLiteral("first|") + joined);
  }

  void chartUsageName_data()
  {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("rowBar") << "rowBar" << "barchart_hor";
    QTest::newRow("doughnut") << "doughnut" << "ringchart";
    QTest::newRow("card") << "card" << "numbercard";
    QTest::newRow("wordCloud") << "wordCloud" << "wordcloud";
    QTest::newRow("radialBar") << "radialBar" << "barchart_cir";
    QTest::newRow("bar") << "bar" << "barchart_ver";
    // Types that are not known fall back to the vertical bar chart. The lookup is case-sensitive,
    // so "Line" in the next row is unknown too.
    QTest::newRow("unknown") << "area" << "barchart_ver";
    QTest::newRow("case matters") << "Line" << "barchart_ver";
  }
  void chartUsageName()
  {
    QFETCH(QString, type);
    QFETCH(QString, name);
    QCOMPARE(::chartUsageName(type), name);
  }

  void chartProps_data()
  {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("chartType");
    QTest::addColumn<Props>("props");
    // The raw strings use the delimiter j because the text contains a closing bracket followed by
    // a quote, which would end an undelimited raw string early.
    const char* full = R"j({"nameList":["日期(月)","金额"],"chartData":{"chartType":"line","xValuesList":[],"yValuesList":[[1]]}})j";
    QTest::newRow("month, single") << full << "" << Props{{"chart", "linechart"}, {"aggre", "month"}, {"series", "single"}};
    QTest::newRow("requested type wins") << full << "pie" << Props{{"chart", "piechart"}, {"aggre", "month"}, {"series", "single"}};
    // The year mark is in the second name and still wins over the month mark in the first, so the
    // kind of mark decides and not the order of names. Two value lists make the series "multi".
    QTest::newRow("year beats month")
        << R"j({"nameList":["a(月)","b(年)"],"chartData":{"chartType":"bar","xValuesList":[],"yValuesList":[[1],[2]]}})j" << ""
        << Props{{"chart", "barchart_ver"}, {"aggre", "year"}, {"series", "multi"}};
    // Zero value lists count as "single", and "aggre" is present with an empty value rather than
    // left out.
    QTest::newRow("no aggregation is sent empty")
        << R"j({"nameList":["a"],"chartData":{"chartType":"pie","xValuesList":[],"yValuesList":[]}})j" << ""
        << Props{{"chart", "piechart"}, {"aggre", ""}, {"series", "single"}};
    // From here on one piece of the part is missing or of the wrong type. No property is set then,
    // not even "aggre" for the year mark in this row.
    QTest::newRow("no chart data") << R"j({"nameList":["a(年)"]})j" << "" << Props();
    QTest::newRow("no name list") << R"j({"chartData":{"chartType":"pie","xValuesList":[],"yValuesList":[]}})j" << "" << Props();
    QTest::newRow("values not a list")
        << R"j({"nameList":[],"chartData":{"chartType":"pie","xValuesList":[],"yValuesList":3}})j" << "" << Props();
    QTest::newRow("no chart type") << R"j({"nameList":[],"chartData":{"xValuesList":[],"yValuesList":[]}})j" << "" << Props();
  }
  void chartProps()
  {
    QFETCH(QString, part);
    QFETCH(QString, chartType);
    QFETCH(Props, props);
    Props out;
    // An empty chartType means that the part's own type is used.
    addChartUsageProps(QJsonDocument::fromJson(part.toUtf8()).object(), out, chartType);
    QCOMPARE(out, props);
  }

  void pivotStructure()
  {
    FakeSmartAnalysis empty;
    // An analysis without fields sends nothing, just like a null one. reportConclusionShown
    // differs: it sends an empty structure.
    reportPivotStructure(&empty);
    reportPivotStructure(nullptr);
    QVERIFY(events().isEmpty());

    FakeSmartAnalysis analysis = salesAnalysis();
    reportPivotStructure(&analysis);
    QCOMPARE(events().size(), 1);
    const KDcInfoC::Event event = events().first();
    QCOMPARE(event.name, QStringLiteral("xo_qs_analyse_structure"));
    QCOMPARE(propsOf(event), (Props{{"structure", "r-r-v"}, {"pickfield_type1", "string-string-number"},
                                    {"pickfield_type2", "g1-g2-g1"}}));
  }

  void fieldPicks()
  {
    FakeSmartAnalysis analysis = salesAnalysis();
    // The recommended positions count from 0 and the event counts from 1, so region is sent as "1"
    // and amount as "5".
    analysis.recommendedIndex = {{QStringLiteral("region"), 0}, {QStringLiteral("amount"), 4}};
    analysis.placed = QStringList{QStringLiteral("region"), QStringLiteral("unranked"), QStringLiteral("amount")};

    // A field without a recommended position is not reported at all.
    reportFieldPick(QStringLiteral("unranked"), &analysis, QStringLiteral("add"), QString());
    QVERIFY(events().isEmpty());
    // With an empty origin the "field_from" property is left out, as the expected set shows.
    reportFieldPick(QStringLiteral("region"), &analysis, QStringLiteral("remove"), QString());
    QCOMPARE(propsOf(events().first()),
             (Props{{"field_action", "remove"}, {"pickfield_index", "1"}, {"pickfield_type1", "string"}}));

    Host::instance()->usageEvents()->clear();
    // Three fields are placed, but "unranked" is skipped, so two events arrive in the order of
    // placement.
    reportFieldsAdded(&analysis, QStringLiteral("pivot"));
    const QList<KDcInfoC::Event> picks = events(QStringLiteral("xo_qs_analyse_field"));
    QCOMPARE(picks.size(), 2);
    QCOMPARE(propsOf(picks[0]), (Props{{"field_from", "pivot"}, {"field_action", "add"}, {"pickfield_index", "1"},
                                       {"pickfield_type1", "string"}}));
    QCOMPARE(picks[1].props.value(QStringLiteral("pickfield_index")), QStringLiteral("5"));
    reportFieldsAdded(nullptr, QStringLiteral("pivot"));
    QCOMPARE(events().size(), 2);
  }

  void apply()
  {
    FakeSmartAnalysis analysis = salesAnalysis();
    reportApply(&analysis);
    // The two row fields have 12 and 3 items, and the value field adds the 0.
    QCOMPARE(propsOf(events(QStringLiteral("xo_qs_analyse_apply")).first()),
             (Props{{"action", "chartinsert"}, {"structure", "r-r-v"}, {"content_count", "12-3-0"}}));
  }

  void conclusionShown_data()
  {
    QTest::addColumn<int>("parts");
    QTest::addColumn<bool>("notPassed");
    QTest::addColumn<Props>("props");
    // With parts there is neither a "content_count" nor a "conclufail_reason"; both belong to the
    // cases without a conclusion.
    QTest::newRow("with parts") << 2 << false << Props{{"structure", ""}, {"if_conclusion", "1"}, {"cell_count_1", "40"}};
    QTest::newRow("no conclusion") << 0 << false
                                   << Props{{"structure", ""}, {"if_conclusion", "0"}, {"cell_count_1", "40"},
                                            {"content_count", ""}, {"conclufail_reason", "noconclusion"}};
    // Zero parts as in the row before, so it is the flag that selects the reason sent.
    QTest::newRow("not passed") << 0 << true
                                << Props{{"structure", ""}, {"if_conclusion", "0"}, {"cell_count_1", "40"},
                                         {"content_count", ""}, {"conclufail_reason", "excessive_date"}};
  }
  void conclusionShown()
  {
    QFETCH(int, parts);
    QFETCH(bool, notPassed);
    QFETCH(Props, props);
    // An analysis without pivot fields: the structure is sent, empty.
    FakeSmartAnalysis analysis;
    reportConclusionShown(&analysis, parts, 40, notPassed);
    const QList<KDcInfoC::Event> sent = events();
    // One call sends two events, and their order is checked: the conclusion first, then the page
    // show.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].name, QStringLiteral("xo_qs_analyse_conclusion"));
    QCOMPARE(propsOf(sent[0]), props);
    QCOMPARE(sent[1].name, QStringLiteral("xo_qs_analyse_pageshow"));
    QCOMPARE(propsOf(sent[1]), (Props{{"page", "conclusionshow"}}));
  }

  void partsShown()
  {
    QJsonArray parts;
    // This part has no chart data, so its event carries the action alone. It is still sent, which
    // keeps one event for each part.
    parts.append(json(R"j({"id":"mountNode1"})j"));
    parts.append(json(R"j({"nameList":["a"],"chartData":{"chartType":"rose","xValuesList":[],"yValuesList":[[1],[2]]}})j"));
    reportPartsShown(parts);
    const QList<KDcInfoC::Event> sent = events(QStringLiteral("xo_qs_analyse_conclusion"));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(propsOf(sent[0]), (Props{{"action", "countshow"}}));
    QCOMPARE(propsOf(sent[1]), (Props{{"action", "countshow"}, {"chart", "rosechart"}, {"aggre", ""}, {"series", "multi"}}));
  }

  void recommendations()
  {
    FakeUnderstand report;
    report.parts = {{QStringLiteral("mountNode1"), QStringLiteral("Sales by region"), QStringLiteral("pie")},
                    {QString(), QStringLiteral("untitled"), QStringLiteral("bar")},
                    {QStringLiteral("mountNode3"), QStringLiteral("Trend"), QStringLiteral("line")}};
    reportRecommendations(nullptr);
    QVERIFY(events().isEmpty());

    reportRecommendations(&report);
    const QList<KDcInfoC::Event> sent = events(QStringLiteral("xo_qs_analyse_recommend"));
    QCOMPARE(sent.size(), 3); // the count, then the two parts with an id
    QCOMPARE(propsOf(sent[0]), (Props{{"recommend_count", "3"}}));
    QCOMPARE(propsOf(sent[1]), (Props{{"action", "recommend"}, {"name", "Sales by region"}, {"index", "1"}, {"chart", "piechart"}}));
    QCOMPARE(propsOf(sent[2]), (Props{{"action", "recommend"}, {"name", "Trend"}, {"index", "3"}, {"chart", "linechart"}}));
  }

  void recommendPartWithAnalysis()
  {
    FakeUnderstand report;
    FakeUnderstand::Part part;
    part.id = QStringLiteral("mountNode2");
    part.title = QStringLiteral("By month");
    part.chartType = QStringLiteral("funnel");
    // The bar inside the name has to disappear: "a|b" is sent as "ab", so the joined field names
    // stay at two entries.
    part.rows = QStringList{QStringLiteral("a|b")};
    part.data = QStringList{QStringLiteral("amount")};
    part.nameList = QStringList{QStringLiteral("abcdefghijklmnopqrstuvwxy"), QStringLiteral("amount")};
    report.parts = {part};
    FakeSmartAnalysis analysis = salesAnalysis();

    reportRecommendPart(QStringLiteral("insert"), QStringLiteral("mountNode2"), &report, &analysis);
    // The structure "r-v" comes from the part's own one row and one value, not from the analysis,
    // which would give "r-r-v"; the label does come from the analysis. The index is the position
    // in the report plus 1, so "mountNode2" as the sole part gets 1.
    QCOMPARE(propsOf(events().first()),
             (Props{{"action", "insert"}, {"name", "By month"}, {"index", "1"}, {"chart", "funnel"}, {"structure", "r-v"},
                    {"field_name", "ab|amount"}, {"chart_field_name", "abcdefghijklmnopqrst|amount"}, {"label", "sales"}}));

    // A part the report does not have is at position -1.
    Host::instance()->usageEvents()->clear();
    // Position -1 plus 1 gives index 0, and an empty chart type gives the default chart. The
    // structure, field names and label are left out.
    reportRecommendPart(QStringLiteral("insert"), QStringLiteral("missing"), &report, nullptr);
    QCOMPARE(propsOf(events().first()), (Props{{"action", "insert"}, {"name", ""}, {"index", "0"}, {"chart", "barchart_ver"}}));
  }

  void partInserted_data()
  {
    QTest::addColumn<QString>("insertType");
    QTest::addColumn<bool>("newSheet");
    QTest::addColumn<Props>("way");
    QTest::newRow("conclusion") << "conclusion" << false << Props{{"insert_way", "part"}, {"content", "text"}};
    // The new sheet flag is set, but a single part reports no "insert_site". The flag matters only
    // when everything is inserted.
    QTest::newRow("chart") << "chart" << true << Props{{"insert_way", "part"}, {"content", "diagram"}};
    QTest::newRow("table") << "table" << false << Props{{"insert_way", "part"}, {"content", "table"}};
    QTest::newRow("all on a new sheet") << "all" << true << Props{{"insert_way", "all"}, {"insert_site", "newsheet"}};
    // An empty insert type is treated like "all".
    QTest::newRow("all here") << "" << false << Props{{"insert_way", "all"}, {"insert_site", "currentsheet"}};
  }
  void partInserted()
  {
    QFETCH(QString, insertType);
    QFETCH(bool, newSheet);
    QFETCH(Props, way);
    FakeUnderstand report;
    FakeUnderstand::Part part;
    part.id = QStringLiteral("mountNode1");
    part.title = QStringLiteral("Top products");
    part.nameList = QStringList{QStringLiteral("product")};
    // The part's own type is "bar", so the "barchart_hor" expected below proves that the requested
    // "rowBar" takes precedence.
    part.json = json(R"j({"nameList":["x(年)"],"chartData":{"chartType":"bar","xValuesList":[],"yValuesList":[[1]]}})j");
    report.parts = {part};
    FakeSmartAnalysis analysis = salesAnalysis();

    reportPartInserted(&report, &analysis, QStringLiteral("mountNode1"), QStringLiteral("rowBar"), insertType, newSheet);
    // Here the structure and field names come from the analysis, and "chart_field_name" comes from
    // the part's name list. The year mark in the JSON gives "aggre", and its single value list
    // gives "single".
    Props expected{{"action", "insert"}, {"name", "Top products"}, {"insert_index", "1"}, {"structure", "r-r-v"},
                   {"field_name", "region|product|amount"}, {"chart_field_name", "product"}, {"label", "sales"},
                   {"chart", "barchart_hor"}, {"aggre", "year"}, {"series", "single"}};
    // Adds the properties that depend on the row. The comparison is exact, so a stray
    // "insert_site" or "content" would fail it.
    for (auto it = way.cbegin(); it != way.cend(); ++it)
      expected.insert(it.key(), it.value());
    QCOMPARE(propsOf(events(QStringLiteral("xo_qs_analyse_conclusion")).first()), expected);
  }
};

QS_HOST_TEST_MAIN(TestPageUsage)
#include "tst_pageusage.moc"
