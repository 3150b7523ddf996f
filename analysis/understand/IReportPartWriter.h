#pragma once
// Writes a report part into the workbook: its conclusion, chart, table or all of them, on a new
// sheet or beside the content of the part's sheet. The report hands its parts to the writer it
// was given; the workbook writers implement this.

#include <oleaut/qscom.h>

#include <QString>

class KReportPart;

class IReportPartWriter
{
public:
  virtual ~IReportPartWriter() {}

  // insertType "conclusion", "chart" or "table"; anything else writes everything.
  // newSheetName receives the new sheet's name when isNewSheet is set.
  virtual HRESULT writePart(const KReportPart& part, const QString& chartType, const QString& insertType,
                            bool isNewSheet, QString* newSheetName, bool selectStart) = 0;
};
