#pragma once
// A stand-in host with workbooks typed in cell by cell, for the analysis model's tests.

#include "SheetAccess.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/KQsCoreApplication.h>
#include <qsom/QsHost.h>

#include <QList>
#include <QStringList>

class AnalysisHost
{
public:
  AnalysisHost() : m_app(KQsCoreApplication::create()), m_host(QsHost::of(m_app.get())) {}

  QsHost* host() const { return m_host; }
  IKApplication* app() const { return m_app.get(); }

  static QString cellName(int row0, int col0) { return ::cellName(row0, col0); }

  // A workbook whose first sheet holds rows from A1 on ("" leaves a cell empty).
  QsPtr<IQsWorkbook> book(const QList<QStringList>& rows, int sheetCount = 1, const QString& name = QString())
  {
    QsPtr<IQsWorkbook> wb = m_host->newWorkbook(name.isEmpty() ? QStringLiteral("Book1") : name, sheetCount);
    QsPtr<IQsWorksheet> first = sheet(wb.get(), 0);
    for (int r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < rows[r].size(); ++c) {
        if (!rows[r][c].isEmpty())
          m_host->type(first.get(), cellName(r, c), rows[r][c]);
      }
    }
    return wb;
  }

  static QsPtr<IQsWorksheet> sheet(IQsWorkbook* wb, int index0) { return sheetAt(wb, index0); }
  // 0 when the sheets cannot be read.
  static int sheetCount(IQsWorkbook* wb) { return qMax(0, ::sheetCount(wb)); }
  static QString sheetName(IQsWorksheet* sheet) { return ::sheetName(sheet); }

  static QsPtr<IQsWorksheet> activeSheet(IQsWorkbook* wb)
  {
    QsPtr<IQsWorksheet> out;
    if (wb)
      wb->getActiveSheet(out.put());
    return out;
  }

  // The block of cells r1:c1..r2:c2 (0-based, inclusive).
  static QsPtr<IQsRange> range(IQsWorksheet* sheet, int r1, int c1, int r2, int c2)
  {
    return rangeOf(sheet, r1, c1, r2, c2);
  }

private:
  QsPtr<IKApplication> m_app;
  QsHost* m_host;
};
