#include "AnalysisDemo.h"

#include "analysis/model/AnalysisState.h"
#include "analysis/model/ISmartAnalysis.h"
#include "analysis/model/ISmartAnalysisManager.h"
#include "analysis/understand/ISmartUnderstand.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/SmartchartPageType.h"
#include "pages/SmartchartPageUrls.h"

#include <hostshell/Host.h>
#include <oleaut/oleholders.h>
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
#include <zazirod/KxWebPage.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

const QString kStatusCallback = QStringLiteral("onAnalysisStatus");
// Where the stand-in page says it comes from; the bridges answer only this host.
const QString kPageHost = QStringLiteral("https://pages.localhost");

QString stateText(int state)
{
  switch (state) {
  case AnalysisNotAnalysed: return QStringLiteral("not analysed");
  case AnalysisAccepted: return QStringLiteral("analysed");
  case AnalysisAnswerNotObject: return QStringLiteral("the service's answer is unreadable");
  case AnalysisNotAdmitted: return QStringLiteral("the service refused the table as too large");
  case AnalysisDecodeFailed: return QStringLiteral("the answer's payload could not be decrypted or inflated");
  case AnalysisPayloadNotArray: return QStringLiteral("the answer's payload is not a list of tables");
  case AnalysisNothingToSend: return QStringLiteral("no data table was found on the sheet");
  case AnalysisModelFailed: return QStringLiteral("building the analysis model failed");
  case AnalysisRequestFailed: return QStringLiteral("the request to the service failed");
  case AnalysisBadBookName: return QStringLiteral("the workbook's name cannot be used");
  default: return QStringLiteral("unknown");
  }
}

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
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("/bin/bash"), {script, dir});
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
  if (IKView* view = window ? window->getActiveCoreView() : nullptr)
    view->getActiveSheet(sheet.put());
  return sheet;
}

QString sheetName(IKWorksheet* sheet)
{
  auto* qsSheet = static_cast<IQsWorksheet*>(sheet);
  BStr name;
  if (!qsSheet || FAILED(qsSheet->getName(name.put())))
    return QString();
  return name.toQString();
}

// Runs the event loop until done() holds or the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

QString number(const QJsonValue& value)
{
  return QString::number(value.toDouble(), 'g', 10);
}

void printFields(ISmartAnalysis* analysis, QTextStream& out)
{
  QJsonArray fields;
  if (FAILED(analysis->fieldListJson(fields)))
    return;
  out << "Fields (" << analysis->fieldCount() << "):\n";
  for (const QJsonValue& value : fields) {
    const QJsonObject field = value.toObject();
    out << "  " << field.value(QLatin1String("name")).toString() << "  [" << field.value(QLatin1String("type")).toString()
        << "]";
    for (const char* key : {"sum", "average", "min", "max"}) {
      if (field.contains(QLatin1String(key)))
        out << "  " << key << "=" << number(field.value(QLatin1String(key)));
    }
    if (field.contains(QLatin1String("allCount")))
      out << "  values=" << field.value(QLatin1String("allCount")).toInt();
    const QJsonArray items = field.value(QLatin1String("cellList")).toArray();
    if (!items.isEmpty()) {
      out << "  items:";
      for (int i = 0; i < items.size() && i < 5; ++i) {
        const QJsonObject item = items.at(i).toObject();
        out << " " << item.value(QLatin1String("value")).toVariant().toString() << "("
            << item.value(QLatin1String("count")).toInt() << ")";
      }
      if (items.size() > 5)
        out << " ...";
    }
    out << "\n";
  }
}

QStringList relationNames(const QJsonArray& relations)
{
  QStringList names;
  for (const QJsonValue& value : relations)
    names << value.toObject().value(QLatin1String("name")).toString();
  return names;
}

void printFieldMap(ISmartAnalysis* analysis, QTextStream& out)
{
  QJsonObject map;
  const QJsonArray groups = SUCCEEDED(analysis->fieldMapJson(map)) ? map.value(QLatin1String("fieldMap")).toArray()
                                                                     : QJsonArray();
  if (groups.isEmpty()) {
    out << "Field map: none\n";
    return;
  }
  out << "Field map:\n";
  for (const QJsonValue& groupValue : groups) {
    const QJsonObject group = groupValue.toObject();
    for (const QJsonValue& nodeValue : group.value(QLatin1String("fieldList")).toArray()) {
      const QString name = nodeValue.toObject().value(QLatin1String("name")).toString();
      out << "  " << group.value(QLatin1String("type")).toString() << ": " << name;
      QJsonObject node;
      if (analysis->fieldMapNodeJson(name, node) == S_OK) {
        const QStringList includes = relationNames(node.value(QLatin1String("includeList")).toArray());
        const QStringList related = relationNames(node.value(QLatin1String("relationList")).toArray());
        if (!includes.isEmpty())
          out << "  includes " << includes.join(QStringLiteral(", "));
        if (!related.isEmpty())
          out << "  related to " << related.join(QStringLiteral(", "));
      }
      out << "\n";
    }
  }
}

void printRecommendations(ISmartAnalysis* analysis, QTextStream& out)
{
  ISmartUnderstand* report = analysis->recommendUnderstanding();
  const int count = report ? report->partCount() : 0;
  out << "Recommended analyses (" << count << "):\n";
  for (int i = 0; i < count; ++i) {
    const QString id = report->partIdAt(i);
    QString chartType;
    QString title;
    report->indexOfPart(id, chartType, title);
    QStringList rows, columns, data;
    report->pivotLayoutOfPart(id, rows, columns, data);
    out << "  " << id << ": " << title << "  [" << chartType << "]";
    if (!rows.isEmpty() || !data.isEmpty())
      out << "  rows=" << rows.join(QLatin1Char(',')) << " values=" << data.join(QLatin1Char(','));
    out << "\n";
  }
}

// The page's operations that fetch what it shows, answered by the bridge.
void printPageFetches(zazirod::KxWebPage* page, QTextStream& out)
{
  for (const char* op : {"fetchFieldNameList", "fetchFieldList"}) {
    const zazirod::KxPageAnswer answer = page->call(QString::fromLatin1(op));
    if (!answer.dispatched)
      continue;
    out << "Page " << op << ": " << (answer.answered && answer.result["status"].asBool() ? "ok" : "no answer") << "\n";
  }
}

void printAnalysis(ISmartAnalysis* analysis, QTextStream& out)
{
  out << "Table found: sheet \"" << sheetName(analysis->sourceSheet()) << "\", " << analysis->rowCount()
      << " data rows, " << analysis->fieldCount() << " fields, " << analysis->cellCount() << " filled cells";
  const QString label = analysis->tableLabel();
  if (!label.isEmpty())
    out << ", label \"" << label << "\"";
  int step = 0;
  if (analysis->isCleanedCopy(&step))
    out << " (a cleaned copy on a new sheet)";
  out << "\n";
  printFields(analysis, out);
  printFieldMap(analysis, out);
  printRecommendations(analysis, out);
}

} // namespace

int runAnalysisDemo(Host& host, const AnalysisDemoOptions& options, QTextStream& out)
{
  if (!QFileInfo(options.csvPath).isFile()) {
    out << "Cannot read " << options.csvPath << "\n";
    return 2;
  }
  QTemporaryDir certDir;
  QString error;
  if (!certDir.isValid() || !makeCertificates(options.certScript, certDir.path(), &error)) {
    out << (error.isEmpty() ? QStringLiteral("no temporary folder for the certificates") : error) << "\n";
    return 2;
  }
  qputenv("STANDIN_CERT_DIR", certDir.path().toLocal8Bit());

  standin::Config config;
  config.signKey = standin::randomKey();
  config.payloadKey = standin::randomKey();
  standin::Service service(config);
  // The analyses and the page go before the service and the workbook, whatever the outcome.
  struct AnalysesEnd
  {
    ~AnalysesEnd() { delete std::exchange(smartAnalysisManager, nullptr); }
  } analysesEnd;
  QsPtr<IQsWorkbook> book;
  std::unique_ptr<KQsSmartchartWebWidget> widget;
  if (service.start(&error) == 0) {
    out << "The stand-in service did not start: " << error << "\n";
    return 2;
  }
  configureHost(service, config, certDir.path() + QStringLiteral("/ca.pem"));
  out << "Stand-in service at " << service.baseUrl().toString() << " (certificate verified against a fresh test CA)\n";

  QsHost* documents = QsHost::of(host.app()->coreApplication());
  if (documents)
    book = documents->openCsv(options.csvPath, &error);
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
  out << "Opened " << options.csvPath << ", active sheet \"" << sheetName(sheet.get()) << "\"\n";

  // What the controller does on its first start: the manager with the sheet's analysis,
  // then the field-list page on the active sheet.
  if (FAILED(createSmartAnalysisManager(sheet.get(), &smartAnalysisManager)) || !smartAnalysisManager) {
    out << "Cannot create the analysis\n";
    return 2;
  }
  ISmartAnalysis* analysis = smartAnalysisManager->findAnalysis(sheet.get());
  widget = std::make_unique<KQsSmartchartWebWidget>(nullptr, window, FieldListPage, 0);
  widget->init(tavio::smartchartPageUrl(FieldListPage), QStringLiteral("tavio"), true, 0);
  auto* bridge = qobject_cast<KxQsFieldListJsApi*>(widget->jsApi());
  if (!analysis || !bridge || !waitFor([&] { return widget->finishedLoadCount() > 0; }, 60000)) {
    out << "The field-list page did not load\n";
    return 2;
  }

  bool handled = false;
  QObject::connect(bridge, &KxQsFieldListJsApi::parseAnalysis, [&](qint32) { handled = true; });
  // The page leaves its status callback; the dock's signal starts the recognition.
  widget->page()->call(QStringLiteral("startDataAnalysis"), {}, kStatusCallback);
  QMetaObject::invokeMethod(bridge, &KxQsFieldListJsApi::doRecognize, Qt::QueuedConnection);
  out << "Recognising the table...\n";
  out.flush();
  if (!waitFor([&] { return handled; }, options.timeoutMs)) {
    out << "Analysis state: " << analysis->state() << " (no answer from the service in time)\n";
    return 1;
  }

  const int state = analysis->state();
  for (const zazirod::KxPageCallback& callback : widget->page()->callbacks(kStatusCallback))
    out << "Page told: " << callback.text << "\n";
  if (state != AnalysisAccepted || !analysis->hasFields()) {
    out << "Analysis failed: state " << state << ", " << stateText(state) << "\n";
    return 1;
  }
  printAnalysis(analysis, out);
  printPageFetches(widget->page(), out);
  out << "Analysis state: " << state << " (" << stateText(state) << ")\n";
  return 0;
}
