// Page calls on the field-list and field-map bridges with a real analysis behind them: the
// input's first byte picks the page (even: field list, odd: field map), its first line
// after that names the operation, and the rest are the call's arguments as the page's
// JSON (read as the web view reads it, not by Qt's parser, whose leak on repeated keys
// would otherwise need the slow unwinder for its suppression). The host, its window and the two page widgets are made once for the run; the
// analysis of a small sales table is built afresh for every input and ended after it.
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/SmartchartPageType.h"
#include "pages/SmartchartPageUrls.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <hostshell/Host.h>
#include <oleaut/qsptr.h>
#include <qor/KDcInfoC.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>
#include <zazirod/ConvertJsonHelper.h>
#include <zazirod/KPluginsSettings.h>
#include <zazirod/KxWebPage.h>

#include <json/reader.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const char* const kSales = "book Sales\nsheet Data\n"
                           "| Date | Region | Product | Amount |\n"
                           "| 2024/1/5 | East  | Pen | 120  |\n"
                           "| 2024/1/5 | West  | Ink | 80   |\n"
                           "| 2024/2/3 | East  | Ink | 95.5 |\n"
                           "| 2024/2/3 | North | Pen | 60   |\n"
                           "format D2:D5 #,##0.00\n";

struct PageHost
{
  int argc = 1;
  char name[16] = "fuzz_page_calls";
  char* argv[2] = {name, nullptr};
  Host host{argc, argv};
  KxMainWindow* window = nullptr;
  std::unique_ptr<KQsSmartchartWebWidget> fieldList;
  std::unique_ptr<KQsSmartchartWebWidget> fieldMap;
  // The service's answer for the sales table.
  QJsonObject salesTable;

  QsHost* documents() const { return QsHost::of(host.app()->coreApplication()); }

  std::unique_ptr<KQsSmartchartWebWidget> loadedPage(int pageType)
  {
    auto widget = std::make_unique<KQsSmartchartWebWidget>(nullptr, window, pageType, 0);
    widget->init(tavio::smartchartPageUrl(pageType), QStringLiteral("tavio"), true, 0);
    while (widget->finishedLoadCount() == 0)
      host.processEvents();
    widget->page()->clearRecords();
    return widget;
  }
};

PageHost* pageHost = nullptr;

QsPtr<IKWorksheet> activeSheetOf(KxMainWindow* window)
{
  QsPtr<IKWorksheet> sheet;
  if (IKView* view = window->getActiveCoreView())
    view->getActiveSheet(sheet.put());
  return sheet;
}

// The call's arguments as the web view hands them over from the page's JSON; none unless
// it is an object.
QVariantMap pageArguments(const QByteArray& json)
{
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  if (!reader->parse(json.constData(), json.constData() + json.size(), &value, nullptr) || !value.isObject())
    return QVariantMap();
  return ConvertJsonHelper::jsonToVariant(value).toMap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  pageHost = new PageHost;  // for the whole run, left to the process
  PageHost& h = *pageHost;
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  settings.setValue(QStringLiteral("pageHost"), QStringLiteral("https://pages.test:8443"));
  settings.endGroup();
  h.window = h.host.mainWindow();
  while (!h.window->getActiveCoreView())
    h.host.processEvents();
  QFile answer(QStringLiteral(TAVIO_FIXTURES "/datamining/sales_mining_answer.json"));
  if (!answer.open(QIODevice::ReadOnly))
    qFatal("no sales answer");
  h.salesTable = QJsonDocument::fromJson(answer.readAll()).array().at(0).toObject();
  h.fieldList = h.loadedPage(FieldListPage);
  h.fieldMap = h.loadedPage(FieldGraphPage);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return -1;
  PageHost& h = *pageHost;
  const QByteArray input(reinterpret_cast<const char*>(data) + 1, int(size - 1));
  const int lineEnd = input.indexOf('\n');
  const QString op = QString::fromUtf8(input.left(lineEnd < 0 ? input.size() : lineEnd));
  const QVariantMap args = lineEnd < 0 ? QVariantMap() : pageArguments(input.mid(lineEnd + 1));

  QString error;
  QsPtr<IQsWorkbook> book = h.documents()->openWorkbook(QString::fromUtf8(kSales), &error);
  if (!book)
    qFatal("sales workbook: %s", qPrintable(error));
  const QsPtr<IKWorksheet> source = activeSheetOf(h.window);
  if (FAILED(createSmartAnalysisManager(source.get(), &smartAnalysisManager)))
    qFatal("no analysis manager");
  ISmartAnalysis* analysis = smartAnalysisManager->findAnalysis(source.get());
  if (!analysis || FAILED(analysis->applyRecognizeResult(QJsonArray{h.salesTable})))
    qFatal("no sales analysis");

  KQsSmartchartWebWidget* widget = (data[0] % 2 == 0 ? h.fieldList : h.fieldMap).get();
  widget->page()->call(op, args, QStringLiteral("cb"));
  h.host.processEvents();

  // What one input leaves is taken away with it.
  h.fieldList->page()->clearRecords();
  h.fieldMap->page()->clearRecords();
  h.host.usageEvents()->clear();
  delete std::exchange(smartAnalysisManager, nullptr);
  h.documents()->closeWorkbook(book.get());
  h.host.processEvents();
  h.documents()->log().clear();  // the stand-in's records of host calls and undo steps
  return 0;
}
