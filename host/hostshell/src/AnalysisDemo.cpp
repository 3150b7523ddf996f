/*
 * Runs the add-on's whole analysis from the command line as a user would, and prints what its
 * pages and the workbook then hold. runAnalysisDemo() starts a local service with fresh keys and
 * certificates, points the settings at it, opens the CSV, clicks the ribbon button and waits for
 * the field-list bridge to report a state. The print helpers then query the page bridges and the
 * recorded usage events, and playInterpretationPage() waits for a report and inserts from it.
 * Answers arrive through the event loop, so loading, connecting, starting and waiting must keep
 * their order. Exit code 2 means the set-up or a pane failed, 1 that a later step failed.
 */
#include "AnalysisDemo.h"
#include "WorkbookReadback.h"

#include <hostshell/Host.h>
#include <oleaut/oleholders.h>
#include <qor/KDcInfoC.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qor/KxSettings.h>
#include <qornet/KCommonHttpAccess.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>
#include <standin/service.h>
#include <zazirod/KPluginsSettings.h>
#include <zazirod/KxCommonJsApi.h>
#include <zazirod/KxCommonWebWidget.h>
#include <zazirod/KxWebPage.h>

#include <json/value.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// Names under which the page's callbacks are recorded. A name given when an operation starts must
// be the one used to read its callbacks later, or the wait finds nothing.
const QString kStatusCallback = QStringLiteral("onAnalysisStatus");
const QString kUnderstandStart = QStringLiteral("onUnderstandStart");
const QString kUnderstandPush = QStringLiteral("onUnderstandData");
// The page's chart types the host draws itself; others become web shapes.
const QStringList kNativeChartTypes{QStringLiteral("bar"),   QStringLiteral("rowBar"),   QStringLiteral("line"),
                                    QStringLiteral("pie"),   QStringLiteral("radar"),    QStringLiteral("doughnut"),
                                    QStringLiteral("point")};
// Where the stand-in page says it comes from; the bridges answer only this host.
const QString kPageHost = QStringLiteral("https://pages.localhost");

// The analysis states the pages learn, by number.
QString stateText(int state)
{
  // -1 is also StateListener's value before any report; 0 is the one state runAnalysisDemo() goes
  // on from.
  switch (state) {
  case -1: return QStringLiteral("not analysed");
  case 0: return QStringLiteral("analysed");
  case 1: return QStringLiteral("the service's answer is unreadable");
  case 2: return QStringLiteral("the service refused the table as too large");
  case 3: return QStringLiteral("the answer's payload could not be decrypted or inflated");
  case 4: return QStringLiteral("the answer's payload is not a list of tables");
  case 5: return QStringLiteral("no data table was found on the sheet");
  case 6: return QStringLiteral("building the analysis model failed");
  case 7: return QStringLiteral("the request to the service failed");
  case 8: return QStringLiteral("the workbook's name cannot be used");
  default: return QStringLiteral("unknown");
  }
}

// Writes one value in the add-on's "tavio" group. The group is opened and closed within the call,
// so calls do not nest their keys.
void setAddonSetting(const QString& key, const QString& value)
{
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  settings.setValue(key, value);
  settings.endGroup();
}

// A fresh test certificate authority and server certificates in dir.
bool makeCertificates(const QString& script, const QString& dir, QString* error)
{
  QProcess process;
  // Merging the channels puts the script's error output into readAll(), and so into the message
  // the caller prints.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("/bin/bash"), {script, dir});
  // Covers a script that cannot start, runs over 60 seconds, crashes or exits with a nonzero code.
  // error must point to a string, as it is written without a test.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    *error = QStringLiteral("making the test certificates failed: ") + QString::fromLocal8Bit(process.readAll());
    return false;
  }
  return true;
}

// Points the host's settings at the service: address, fresh keys, the CA as trusted.
void configureHost(const standin::Service& service, const standin::Config& config, const QString& caFile)
{
  KxSettings network;
  network.beginGroup(QString::fromLatin1(KCommonHttpAccess::extraCaSettingsGroup()));
  network.setValue(QString::fromLatin1(KCommonHttpAccess::extraCaSettingsKey()), caFile);
  network.endGroup();
  setAddonSetting(QStringLiteral("serviceUrl"), service.baseUrl().toString());
  setAddonSetting(QStringLiteral("pageHost"), kPageHost);
  setAddonSetting(QStringLiteral("signingKey"), QString::fromLatin1(config.signKey.toHex()));
  setAddonSetting(QStringLiteral("payloadKey"), QString::fromLatin1(config.payloadKey.toHex()));
}

QsPtr<IKWorksheet> activeSheetOf(KxMainWindow* window)
{
  QsPtr<IKWorksheet> sheet;
  // A null window or a window without a core view gives a null sheet, which callers must test for.
  if (IKView* view = window ? window->getActiveCoreView() : nullptr)
    view->getActiveSheet(sheet.put());
  return sheet;
}

// Runs the event loop until done() holds or the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
  QDeadlineTimer deadline(timeoutMs);
  // The condition is tested before the deadline, so something already true succeeds even with no
  // time left. Between tests a nested loop runs for about 20 ms; without it the page, network and
  // timer events being waited for would not be delivered.
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// The web view of the window's page whose address ends in that route.
zazirod::KxCommonWebWidget* pageWidget(KxMainWindow* window, const QString& route)
{
  for (zazirod::KxCommonWebWidget* widget : zazirod::KxCommonWebWidget::liveWidgets()) {
    // Including "#/" makes the whole route count: "field" matches an address ending in "#/field"
    // but not "#/field-chart", and "chart" matches neither. Widgets of other windows are passed
    // over.
    if (window->isAncestorOf(widget) && widget->url().endsWith(QStringLiteral("#/") + route))
      return widget;
  }
  return nullptr;
}

// A page call's synchronous answer when it has "status" true, else null.
Json::Value pageRead(zazirod::KxCommonWebWidget* widget, const QString& op, const QVariantMap& args = {})
{
  if (!widget)
    return Json::Value();
  const zazirod::KxPageAnswer answer = widget->page()->call(op, args);
  if (!answer.answered || !answer.result["status"].asBool())
    return Json::Value();
  return answer.result;
}

QString text(const Json::Value& value)
{
  // A null value becomes an empty string, so absent keys print as nothing. asString() throws on an
  // array or object, so pass plain values.
  return QString::fromStdString(value.asString());
}

QString number(const Json::Value& value)
{
  // Ten significant digits keep sums readable: 1234567.5 prints as it is, where the default of six
  // would give 1.23457e+06.
  return QString::number(value.asDouble(), 'g', 10);
}

// The analysis state the field-list bridge reports after each handled result.
class StateListener : public QObject
{
  Q_OBJECT
public:
  // Kept apart from state, because the wait must also end when the reported state equals the
  // initial -1. Later reports overwrite state.
  bool heard = false;
  int state = -1;

public slots:
  void onParseAnalysis(qint32 value)
  {
    heard = true;
    state = value;
  }
};

// The statistics the dock reported when the result became the model.
void printTable(const KDcInfoC* events, QTextStream& out)
{
  for (const KDcInfoC::Event& event : events->events(QStringLiteral("xo_qs_analyse_start"))) {
    const QHash<QString, QString>& p = event.props;
    // Several events share this name; those without "table_from" do not carry the table's
    // statistics and are skipped.
    if (!p.contains(QStringLiteral("table_from")))
      continue;
    out << "Table found: sheet \"" << p.value(QStringLiteral("sheet_name")) << "\", " << p.value(QStringLiteral("row_count"))
        << " data rows, " << p.value(QStringLiteral("field_count")) << " fields, " << p.value(QStringLiteral("cell_count"))
        << " filled cells";
    if (!p.value(QStringLiteral("label")).isEmpty())
      out << ", label \"" << p.value(QStringLiteral("label")) << "\"";
    if (p.value(QStringLiteral("if_clean")) == QLatin1String("1"))
      out << " (a cleaned copy on a new sheet)";
    out << "\n";
  }
}

// One field of a page's field list, indented by indent.
void printField(const Json::Value& field, const QString& indent, QTextStream& out)
{
  out << indent << text(field["name"]) << "  [" << text(field["type"]) << "]";
  // Measures are printed when present, so a field without them shows just its name and type.
  for (const char* key : {"sum", "average", "min", "max"}) {
    if (field.isMember(key))
      out << "  " << key << "=" << number(field[key]);
  }
  if (field.isMember("allCount"))
    out << "  values=" << field["allCount"].asInt();
  const Json::Value& items = field["cellList"];
  if (items.isArray() && !items.empty()) {
    out << "  items:";
    // Prints at most five items, followed by "..." when there are more: seven items give five and
    // the dots.
    for (Json::ArrayIndex i = 0; i < items.size() && i < 5; ++i)
      out << " " << text(items[i]["value"]) << "(" << items[i]["count"].asInt() << ")";
    if (items.size() > 5)
      out << " ...";
  }
  out << "\n";
}

// The page's fetchFieldList answer.
void printFields(const Json::Value& answer, QTextStream& out)
{
  // A refused or missing answer prints nothing here; printPageReads() later shows it as "no
  // answer".
  if (answer.isNull())
    return;
  out << "Fields (" << answer["fieldCount"].asInt() << "):\n";
  for (const Json::Value& field : answer["fieldsList"])
    printField(field, QStringLiteral("  "), out);
}

// What the page shows when the user clicks the first value of the first text field: the
// other fields measured under that value.
void printFilterView(zazirod::KxCommonWebWidget* fieldList, const Json::Value& fields, QTextStream& out)
{
  for (const Json::Value& field : fields) {
    const Json::Value& items = field["cellList"];
    // Skips fields that are not text or have no values. The first one that fits is used and the
    // function returns after it, whether or not the page answers. A null list runs no turns and
    // ends at the last message.
    if (text(field["type"]) != QLatin1String("String") || !items.isArray() || items.empty())
      continue;
    const QString name = text(field["name"]);
    const QString value = text(items[0]["value"]);
    // Called directly and not through pageRead(), so that a refusal's "msg" can be told apart from
    // no answer at all.
    const zazirod::KxPageAnswer answer = fieldList->page()->call(
        QStringLiteral("fetchFilterInfo"), {{QStringLiteral("field"), name}, {QStringLiteral("item"), value}});
    out << "Filter view " << name << " = " << value << ":";
    if (!answer.answered || !answer.result["status"].asBool()) {
      out << " " << (answer.answered ? text(answer.result["msg"]) : QStringLiteral("no answer")) << "\n";
      return;
    }
    out << "\n";
    for (const Json::Value& other : answer.result["fieldsList"])
      printField(other, QStringLiteral("  "), out);
    return;
  }
  out << "Filter view: no text field with values\n";
}

QStringList namesOf(const Json::Value& list)
{
  QStringList names;
  for (const Json::Value& entry : list)
    names << text(entry["name"]);
  return names;
}

void printFieldMap(zazirod::KxCommonWebWidget* fieldMap, QTextStream& out)
{
  // Copied into a value, since the answer it is read from is a temporary that ends with this
  // statement. A refused call leads to a null here and to "none".
  const Json::Value groups = pageRead(fieldMap, QStringLiteral("fetchFieldMap"))["data"]["fieldMap"];
  if (!groups.isArray() || groups.empty()) {
    out << "Field map: none\n";
    return;
  }
  out << "Field map:\n";
  for (const Json::Value& group : groups) {
    for (const Json::Value& node : group["fieldList"]) {
      const QString name = text(node["name"]);
      out << "  " << text(group["type"]) << ": " << name;
      // One further page call is made per node. If it is refused, info is null, both name lists
      // are empty, and the node is printed without relations.
      const Json::Value info =
          pageRead(fieldMap, QStringLiteral("fetchFieldMapInfo"), {{QStringLiteral("field"), name}})["data"];
      const QStringList includes = namesOf(info["includeList"]);
      const QStringList related = namesOf(info["relationList"]);
      if (!includes.isEmpty())
        out << "  includes " << includes.join(QStringLiteral(", "));
      if (!related.isEmpty())
        out << "  related to " << related.join(QStringLiteral(", "));
      out << "\n";
    }
  }
}

// The recommended analyses as the add-on reported them.
void printRecommendations(const KDcInfoC* events, QTextStream& out)
{
  const QList<KDcInfoC::Event> reported = events->events(QStringLiteral("xo_qs_analyse_recommend"));
  int count = 0;
  QStringList lines;
  for (const KDcInfoC::Event& event : reported) {
    // One event name carries two kinds of record: a total, known by "recommend_count", and one
    // record per analysis, with the action "recommend". The lines are collected first so the total
    // can be printed above them. The last total wins, and it is not derived from the number of
    // lines.
    if (event.props.contains(QStringLiteral("recommend_count")))
      count = event.props.value(QStringLiteral("recommend_count")).toInt();
    else if (event.props.value(QStringLiteral("action")) == QLatin1String("recommend"))
      lines << QStringLiteral("  %1: %2  [%3]")
                   .arg(event.props.value(QStringLiteral("index")), event.props.value(QStringLiteral("name")),
                        event.props.value(QStringLiteral("chart")));
  }
  out << "Recommended analyses (" << count << "):\n";
  for (const QString& line : lines)
    out << line << "\n";
}

// Tells whether these two reads are answered with a true status; their content is not printed.
void printPageReads(zazirod::KxCommonWebWidget* fieldList, QTextStream& out)
{
  for (const char* op : {"fetchFieldNameList", "fetchFieldList"})
    out << "Page " << op << ": " << (pageRead(fieldList, QString::fromLatin1(op)).isNull() ? "no answer" : "ok") << "\n";
}

// --- the interpretation page ---

// The "result" of every push the page received under that function name, oldest first.
QList<QJsonObject> pushesOf(zazirod::KxCommonWebWidget* widget, const QString& function)
{
  QList<QJsonObject> results;
  // A text that is not valid JSON still adds an empty object. The list therefore keeps the same
  // positions as the callbacks, which waitForPush() depends on when it skips the first ones.
  for (const zazirod::KxPageCallback& callback : widget->page()->callbacks(function))
    results << QJsonDocument::fromJson(callback.text.toUtf8()).object().value(QLatin1String("result")).toObject();
  return results;
}

// The first understand-data push after the first `seen` that accept takes; empty when
// none came in time.
QJsonObject waitForPush(zazirod::KxCommonWebWidget* widget, int seen,
                        const std::function<bool(const QJsonObject&)>& accept, int timeoutMs)
{
  QJsonObject found;
  waitFor(
      [&] {
        const QList<QJsonObject> pushes = pushesOf(widget, kUnderstandPush);
        // Each poll reads the pushes again and starts after the first `seen`. With seen = 2, the
        // pushes at positions 0 and 1 are ignored and position 2 is the first one offered to
        // accept.
        for (int i = seen; i < pushes.size(); ++i) {
          if (accept(pushes[i])) {
            found = pushes[i];
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

QJsonArray partsOf(const QJsonObject& push)
{
  // Missing or wrongly typed levels turn into empty objects and arrays, so a push without a report
  // gives an empty list and needs no checks.
  return push.value(QLatin1String("data")).toObject().value(QLatin1String("reportDictList")).toArray();
}

QString partText(const QJsonValue& part, const char* key)
{
  return part.toObject().value(QLatin1String(key)).toString();
}

QString partChartType(const QJsonValue& part)
{
  return part.toObject().value(QLatin1String("chartData")).toObject().value(QLatin1String("chartType")).toString();
}

// A part whose chart the host draws itself: a native type over one list of categories.
bool hasNativeChart(const QJsonValue& part)
{
  // "xValuesList" must hold exactly one entry: a "bar" chart with two category lists is not
  // native, and neither is a part without chart data, whose type reads as an empty string.
  const QJsonObject chart = part.toObject().value(QLatin1String("chartData")).toObject();
  return kNativeChartTypes.contains(partChartType(part)) &&
         chart.value(QLatin1String("xValuesList")).toArray().size() == 1;
}

// The report as the page shows it: each part's id and chart type, and its conclusion
// under its title.
void printReport(const QJsonObject& push, QTextStream& out)
{
  const QJsonArray parts = partsOf(push);
  out << "Interpretation page (" << push.value(QLatin1String("panelType")).toString() << "): ";
  // A push can succeed and still hold no parts; that is printed as a page without a report, not as
  // an error.
  if (parts.isEmpty()) {
    out << "shows no report\n";
    return;
  }
  out << parts.size() << (parts.size() == 1 ? " part\n" : " parts\n");
  for (const QJsonValue& part : parts) {
    const QString chartType = partChartType(part);
    out << "  " << partText(part, "chartName") << "  [" << (chartType.isEmpty() ? QStringLiteral("no chart") : chartType)
        << "]  " << partText(part, "analysisType") << ": " << partText(part, "conclusion") << "\n";
  }
}

// Prints a report push; false, with the page's message, for one that tells of a failure.
bool printReportPush(const QJsonObject& push, QTextStream& out)
{
  // A push without "status" also counts as a failure, since an undefined value reads as false.
  if (!push.value(QLatin1String("status")).toBool()) {
    out << "Interpretation page told: " << push.value(QLatin1String("msg")).toString() << "\n";
    return false;
  }
  printReport(push, out);
  return true;
}

// A page call as the user's click on the page: inside a user action of the host.
Json::Value userCall(Host& host, zazirod::KxCommonWebWidget* widget, const QString& op, const QVariantMap& args)
{
  zazirod::KxPageAnswer answer;
  // The lambda fills answer by reference and it is read straight after, so the action has to run
  // before userAction() returns. Unlike pageRead(), a refused answer is handed back, so
  // failureText() can show its message.
  host.userAction([&] { answer = widget->page()->call(op, args); });
  return answer.answered ? answer.result : Json::Value();
}

QString failureText(const Json::Value& answer)
{
  return answer.isNull() ? QStringLiteral("no answer") : text(answer["msg"]);
}

// What the inserts left in the workbook, read through the host.
void printWorkbook(KxMainWindow* window, IQsWorkbook* book, QTextStream& out)
{
  // Reads whichever sheet is active at this moment, so it must run while the new analysis sheet is
  // still in front. Charts are looked up through the book.
  const QsPtr<IQsWorksheet> analysisSheet = qs_cast<IQsWorksheet>(activeSheetOf(window).get());
  out << "Read back from the workbook:\n";
  out << "  Analysis sheet \"" << worksheetName(analysisSheet.get()) << "\"\n";
  printPivotTables(analysisSheet.get(), out);
  printCharts(book, out);
}

// The first part with a native chart, inserted beside the analysis sheet's pivot table;
// false when the insert failed.
bool insertFirstChart(Host& host, zazirod::KxCommonWebWidget* page, const QJsonArray& parts, QTextStream& out)
{
  const auto chartPart = std::find_if(parts.begin(), parts.end(), hasNativeChart);
  // Having nothing to insert is a success, so the caller goes on to read the workbook back.
  if (chartPart == parts.end()) {
    out << "No part of the report has a chart to insert\n";
    return true;
  }
  const QString partId = partText(*chartPart, "chartName");
  const QString chartType = partChartType(*chartPart);
  out << "Inserting the chart of " << partId << " (" << chartType << ") beside the pivot table\n";
  // The chart is named by its part's id and type as the report gave them. "isNewSheet" false asks
  // for it on the current sheet, beside the pivot table.
  const Json::Value chart = userCall(host, page, QStringLiteral("insertDataUnderstand"),
                                     {{QStringLiteral("chartName"), partId},
                                      {QStringLiteral("chartType"), chartType},
                                      {QStringLiteral("insertType"), QStringLiteral("chart")},
                                      {QStringLiteral("isNewSheet"), false}});
  // A null answer reads as a false status, so a call that was not answered ends here too.
  if (!chart["status"].asBool()) {
    out << "Inserting the chart failed: " << failureText(chart) << "\n";
    return false;
  }
  return true;
}

// On the source sheet: the first recommended analysis onto a new analysis sheet, then the
// first native chart of that sheet's report beside its pivot table. Answers the exit code.
int insertThroughPage(Host& host, KxMainWindow* window, IQsWorkbook* book, zazirod::KxCommonWebWidget* page,
                      const QJsonObject& report, int timeoutMs, QTextStream& out)
{
  const QJsonArray recommendations =
      report.value(QLatin1String("panelType")).toString() == QLatin1String("recommend") ? partsOf(report) : QJsonArray();
  if (recommendations.isEmpty()) {
    out << "No recommended analysis to insert\n";
    return 0;
  }
  const QString recommendation = partText(recommendations.first(), "chartName");
  out << "Inserting the recommended analysis " << recommendation << " ("
      << partText(recommendations.first(), "analysisType") << ")\n";
  // Counted before the click. If it were taken afterwards, a report pushed during the call would
  // pass for an old one and the wait below would run out.
  const int seen = pushesOf(page, kUnderstandPush).size();
  const Json::Value inserted =
      userCall(host, page, QStringLiteral("insertRecommendAnalysis"), {{QStringLiteral("chartName"), recommendation}});
  if (!inserted["status"].asBool()) {
    out << "Inserting the recommended analysis failed: " << failureText(inserted) << "\n";
    return 1;
  }
  // The add-on asks for the new sheet's report itself; what the page is told before the
  // sheet is the analysis's (a push without a panel) is not that report.
  const QJsonObject sheetReport = waitForPush(
      page, seen,
      [](const QJsonObject& push) {
        return push.value(QLatin1String("panelType")).toString() == QLatin1String("analysis");
      },
      timeoutMs);
  if (sheetReport.isEmpty()) {
    out << "No report of the analysis sheet in time\n";
    return 1;
  }
  // The order matters: a report that tells of a failure is printed and stops the run before a
  // chart is inserted from it.
  if (!printReportPush(sheetReport, out) || !insertFirstChart(host, page, partsOf(sheetReport), out))
    return 1;
  printWorkbook(window, book, out);
  return 0;
}

// Plays the interpretation page in the pane the start showed: its report, then the inserts.
// Answers the exit code.
int playInterpretationPage(Host& host, KxMainWindow* window, IQsWorkbook* book, int timeoutMs, QTextStream& out)
{
  zazirod::KxCommonWebWidget* page = pageWidget(window, QStringLiteral("solution"));
  // Exit code 2 is for a pane that is not there or does not load; once it has loaded, the codes
  // are 0 and 1.
  if (!page || !page->jsApi()) {
    out << "The interpretation pane did not open\n";
    return 2;
  }
  if (!waitFor([&] { return page->finishedLoadCount() > 0; }, 60000)) {
    out << "The interpretation page did not load\n";
    return 2;
  }
  // Two names go out with this call: pushes of report data come under kUnderstandPush, the name
  // waitForPush() reads, and the call's own callback is kUnderstandStart.
  page->page()->call(QStringLiteral("startDataUnderstand"), {{QStringLiteral("updateCallback"), kUnderstandPush}},
                     kUnderstandStart);
  // Starts from position 0 and takes any push, failures included, so that a refusal is printed at
  // once and does not look like a timeout.
  const QJsonObject report = waitForPush(page, 0, [](const QJsonObject&) { return true; }, timeoutMs);
  // No report in time is not counted as a failure of the demo.
  if (report.isEmpty()) {
    out << "Interpretation page: shows no report\n";
    return 0;
  }
  if (!printReportPush(report, out))
    return 1;
  return insertThroughPage(host, window, book, page, report, timeoutMs, out);
}

} // namespace

int runAnalysisDemo(Host& host, const AnalysisDemoOptions& options, QTextStream& out)
{
  // A missing file is caught before certificates and the service are set up.
  if (!QFileInfo(options.csvPath).isFile()) {
    out << "Cannot read " << options.csvPath << "\n";
    return 2;
  }
  // The folder is deleted when this object goes. It is declared before the service, which is
  // therefore destroyed while its certificates still exist.
  QTemporaryDir certDir;
  QString error;
  if (!certDir.isValid() || !makeCertificates(options.certScript, certDir.path(), &error)) {
    // An empty error means the folder itself could not be made, as makeCertificates() was then not
    // reached.
    out << (error.isEmpty() ? QStringLiteral("no temporary folder for the certificates") : error) << "\n";
    return 2;
  }
  // Set before the service is constructed and started, and valid for the whole process.
  qputenv("STANDIN_CERT_DIR", certDir.path().toLocal8Bit());

  standin::Config config;
  // Both keys are drawn anew on each run and reach the add-on through configureHost(); a mismatch
  // between the sides would break signing or decryption.
  config.signKey = standin::randomKey();
  config.payloadKey = standin::randomKey();
  standin::Service service(config);
  // start() answers 0 on failure; its reason is then in error.
  if (service.start(&error) == 0) {
    out << "The stand-in service did not start: " << error << "\n";
    return 2;
  }
  configureHost(service, config, certDir.path() + QStringLiteral("/ca.pem"));
  out << "Stand-in service at " << service.baseUrl().toString() << " (certificate verified against a fresh test CA)\n";
  host.setSignedIn(true);

  QsHost* documents = QsHost::of(host.app()->coreApplication());
  const QsPtr<IQsWorkbook> book = documents ? documents->openCsv(options.csvPath, &error) : nullptr;
  if (!book) {
    out << "Cannot open " << options.csvPath << ": " << error << "\n";
    return 2;
  }
  KxMainWindow* window = host.mainWindow();
  const QsPtr<IKWorksheet> sheet = activeSheetOf(window);
  if (!sheet) {
    out << "The workbook has no active sheet\n";
    return 2;
  }
  out << "Opened " << options.csvPath << ", active sheet \"" << worksheetName(qs_cast<IQsWorksheet>(sheet.get()).get())
      << "\"\n";

  // As a user: a cell selected, the ribbon refreshed, "Smart Analysis" clicked.
  documents->select(qs_cast<IQsWorksheet>(sheet.get()).get(), QStringLiteral("A1"));
  host.refreshRibbon(window);
  bool clicked = false;
  // The click goes through userAction(), as the page clicks in userCall() do. Its result is
  // carried out by reference and read right after.
  host.userAction([&] { clicked = host.click(window, QStringLiteral("AiSmartChart")); });
  if (!clicked) {
    out << "The analysis cannot start on this sheet (\"AiSmartChart\" is disabled)\n";
    return 1;
  }
  zazirod::KxCommonWebWidget* fieldList = pageWidget(window, QStringLiteral("field"));
  zazirod::KxCommonWebWidget* fieldMap = pageWidget(window, QStringLiteral("field-chart"));
  // The field list needs its script interface because the state signal comes from it; for the
  // field map an open widget is enough here.
  if (!fieldList || !fieldList->jsApi() || !fieldMap) {
    out << "The analysis panes did not open\n";
    return 2;
  }
  // Recognition runs from later turns: the state is heard from the first result on.
  StateListener listener;
  // Connected before startDataAnalysis is called, so the first result cannot be missed. The SIGNAL
  // and SLOT strings are matched at run time by their text, so the parameter must stay spelled
  // qint32 here and in the slot; a mismatch would compile and then end in a timeout.
  QObject::connect(fieldList->jsApi(), SIGNAL(parseAnalysis(qint32)), &listener, SLOT(onParseAnalysis(qint32)));
  // Both pages must have loaded, as both are called later. This limit is a fixed 60 seconds and
  // does not count against options.timeoutMs.
  if (!waitFor([&] { return fieldList->finishedLoadCount() > 0 && fieldMap->finishedLoadCount() > 0; }, 60000)) {
    out << "The field-list page did not load\n";
    return 2;
  }
  fieldList->page()->call(QStringLiteral("startDataAnalysis"), {}, kStatusCallback);
  out << "Recognising the table...\n";
  // Shows the line before the wait, which can be long; otherwise it could stay in the stream's
  // buffer until later output.
  out.flush();
  // options.timeoutMs applies to each wait on its own: here, for the first report and for the new
  // sheet's report. With 30000, a slow run can take about 90 seconds in these three waits.
  if (!waitFor([&] { return listener.heard; }, options.timeoutMs)) {
    out << "No answer from the service in time\n";
    return 1;
  }

  // Printed before the state is judged, so the page's messages are also shown for an analysis that
  // failed.
  for (const zazirod::KxPageCallback& callback : fieldList->page()->callbacks(kStatusCallback))
    out << "Page told: " << callback.text << "\n";
  // Copied, because later waits run the event loop and a further result could change the listener
  // while the rest still reports on this one.
  const int state = listener.state;
  if (state != 0) {
    out << "Analysis failed: state " << state << ", " << stateText(state) << "\n";
    return 1;
  }
  printTable(host.usageEvents(), out);
  // Read once and used for both the field list and the filter view. If the read is refused,
  // "fieldsList" of the null value is null too, and both printers cope with that.
  const Json::Value fields = pageRead(fieldList, QStringLiteral("fetchFieldList"));
  printFields(fields, out);
  printFilterView(fieldList, fields["fieldsList"], out);
  printFieldMap(fieldMap, out);
  printRecommendations(host.usageEvents(), out);
  printPageReads(fieldList, out);
  out << "Analysis state: " << state << " (" << stateText(state) << ")\n";
  // book stays referenced by this function until the page play has finished reading the workbook
  // back.
  return playInterpretationPage(host, window, book.get(), options.timeoutMs, out);
}

#include "AnalysisDemo.moc"
