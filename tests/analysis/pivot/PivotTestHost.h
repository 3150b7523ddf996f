#pragma once
// A stand-in host with a sales table, the analysis's fields over it, and helpers to make
// and arrange pivot tables with the host's own editor.

#include "analysis/model/AnalysisTableData.h"
#include "analysis/model/KDataField.h"
#include "analysis/model/KDateField.h"
#include "analysis/model/KStringField.h"

#include "SheetAccess.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/KQsCoreApplication.h>
#include <qsom/QsHost.h>
#include <qsom/QsPivotEditor.h>

#include <memory>

// Sheet "Data" holds A1:D6; "Report" and "Other" are empty.
inline const char* salesBook()
{
  return R"(book Sales
sheet Data
| Region | Year | Amount | Share |
| north  | 2020 | 5      | 10%   |
| south  | 2021 | 7      | 20%   |
| north  | 2021 | 2      | 30%   |
| south  | 2020 | 4      | 40%   |
| east   | 2020 | 1      | 50%   |
sheet Report
sheet Other
)";
}

class PivotTestHost
{
public:
  explicit PivotTestHost(const QString& literal = QString::fromUtf8(salesBook()))
    : m_app(KQsCoreApplication::create()), m_host(QsHost::of(m_app.get())), editor(*m_host)
  {
    QString error;
    book = m_host->openWorkbook(literal, &error);
    if (!book)
      qWarning("fixture: %s", qPrintable(error));
    data = sheet(0);
    report = sheet(1);
  }

  QsHost* host() const { return m_host; }

  QsPtr<IQsWorksheet> sheet(int index0) const { return sheetAt(book.get(), index0); }

  static RANGE record(IQsWorksheet* sheet, int r1, int c1, int r2, int c2)
  {
    return recordOf(sheet, r1, c1, r2, c2);
  }
  static QsPtr<IQsRange> range(IQsWorksheet* sheet, int r1, int c1, int r2, int c2)
  {
    return rangeOf(sheet, r1, c1, r2, c2);
  }
  static QString text(IQsWorksheet* sheet, int r, int c) { return cellText(sheet, r, c); }

  // The analysed table A1:D6 of "Data".
  QsPtr<IQsRange> source() const { return range(data.get(), 0, 0, 5, 3); }

  // A pivot table over block (r1..r2, c1..c2) of "Data" with its top-left cell at (r, c) of sheet.
  QsPtr<IQsPivotTable> pivot(IQsWorksheet* on, int r, int c, int lastRow = 5, int lastCol = 3) const
  {
    QsPtr<IQsPivotCaches> caches;
    QsPtr<IQsPivotCache> cache;
    QsPtr<IQsPivotTable> table;
    if (SUCCEEDED(book->getPivotCaches(caches.put()))
        && SUCCEEDED(caches->create(1, Variant::fromUnknown(range(data.get(), 0, 0, lastRow, lastCol).get()).get(),
                                    Variant::fromInt(5).get(), cache.put())))
      cache->createPivotTable(Variant::fromUnknown(range(on, r, c, r, c).get()).get(), Variant::fromString(QString()).get(),
                              Variant().get(), Variant::fromInt(5).get(), table.put());
    return table;
  }

  // Table data over the analysed table with its four fields: Region (text), Year (date
  // level year), Amount (number, sum), Share (percent number).
  std::unique_ptr<AnalysisTableData> tableData() const
  {
    auto out = std::make_unique<AnalysisTableData>(data.get(), source().get(), book.get());
    out->fields().append(std::make_unique<KStringField>(0, QStringLiteral("Region")));
    out->fields().append(std::make_unique<KStringField>(1, QStringLiteral("Year")));
    out->fields().append(std::make_unique<KNumberField>(2, QStringLiteral("Amount"), false, PivotFunctionSum));
    out->fields().append(std::make_unique<KNumberField>(3, QStringLiteral("Share"), true, PivotFunctionAverage));
    return out;
  }

private:
  QsPtr<IKApplication> m_app;
  QsHost* m_host;

public:
  QsPivotEditor editor;
  QsPtr<IQsWorkbook> book;
  QsPtr<IQsWorksheet> data;
  QsPtr<IQsWorksheet> report;
};

inline QStringList namesOf(const std::vector<KDataField*>& fields)
{
  QStringList out;
  for (const KDataField* f : fields)
    out << (f ? f->name() : QStringLiteral("<null>"));
  return out;
}
