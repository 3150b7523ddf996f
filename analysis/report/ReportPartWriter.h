#pragma once
// A report part written into the workbook: its title line, conclusion, chart and table, on
// a new sheet or right of what the part's sheet holds, as one undo step. Works on the part
// it is handed.

#include <oleaut/qscom.h>

#include <QString>

class KReportPart;
struct IQsWorksheet;
struct RANGE;

class ReportPartWriter
{
public:
  explicit ReportPartWriter(const KReportPart& part) : m_part(part) {}

  // KReportPart's operations of the same names.
  HRESULT writeToSheet(const QString& chartType, const QString& insertType, bool isNewSheet, QString* newSheetName,
                       bool selectStart) const;
  HRESULT writeConclusion(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool alone,
                          bool selectStart) const;
  HRESULT writeTitleLine(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool selectStart) const;
  HRESULT writeTableBlock(IQsWorksheet* sheet, RANGE& at, bool fitRows, bool fitColumns, bool blockOption,
                          bool selectStart) const;
  HRESULT writeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool alone, bool selectStart,
                     HRESULT* skeleton = nullptr) const;
  HRESULT insertWebChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool showConclusion,
                         bool selectStart) const;

private:
  // The writers of one export by insertType, from the start cell.
  HRESULT writeParts(IQsWorksheet* sheet, const QString& chartType, const QString& insertType, RANGE& at,
                     bool selectStart) const;

  const KReportPart& m_part;
};
