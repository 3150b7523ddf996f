// The stand-in host's CSV loader of the main job: any file becomes a workbook of one sheet
// (typed entry for every field), or a clear error; the workbook is closed after each input.
#include <qsom/IQsWorkbook.h>
#include <qsom/KQsCoreApplication.h>
#include <qsom/QsHost.h>

#include <oleaut/qsptr.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

struct CsvHost
{
  QsPtr<IKApplication> app = KQsCoreApplication::create();
  QsHost* host = QsHost::of(app.get());
  QTemporaryDir dir;
  QString path = dir.path() + QStringLiteral("/input.csv");
};

CsvHost& csvHost()
{
  static CsvHost* host = new CsvHost;  // one host for the whole run, left to the process
  return *host;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  csvHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  CsvHost& h = csvHost();
  QFile file(h.path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return 0;
  file.write(reinterpret_cast<const char*>(data), qint64(size));
  file.close();
  QString error;
  QsPtr<IQsWorkbook> book = h.host->openCsv(h.path, &error);
  if (book)
    h.host->closeWorkbook(book.get());
  else if (error.isEmpty())
    __builtin_trap();  // a refused file says why
  h.host->log().clear();  // the stand-in's records of host calls would grow with every input
  return 0;
}
