#pragma once
// Reading one cell for identification: the shown text, the stored value as text, and the
// date and currency forms of numbers.

#include <QString>

#include <oleaut/oleauto.h>

struct IQsCellTextReader;
struct IQsCellService;
struct IQsCellFormat;

// The text the cell shows; empty without a reader.
QString cellDisplayText(int row, int col, IQsCellTextReader* reader);

// The stored value as text: a number under a local-currency format as currency, under a date
// format as a date. Empty without a service or for an empty cell.
QString cellValueText(int sheetIndex, int row, int col, IQsCellService* service);

// Turns a number under a date or time format into a date (VT_DATE) when it lies in the
// workbook's date window.
void dateVariantFixup(int sheetIndex, int row, int col, IQsCellService* service, VARIANT& value);

// The reported horizontal alignment for the host's 3-bit code.
int horizontalAlignmentValue(int hostCode);

// What the conversions need of a cell's format record; "record" is null when there is none.
struct CellFormatFacts
{
  const IQsCellFormat* record = nullptr;
  QString localText;           // the local number-format text, empty when absent
  bool hasLocalText = false;
  bool localCurrency = false;  // the format shows the local currency symbol
  bool writtenLocal = false;   // the local text is reported (its builtin form is not General)
};
CellFormatFacts cellFormatFacts(const IQsCellFormat* record);

// The same conversions given what a format record read earlier says.
QString cellValueText(int sheetIndex, int row, int col, IQsCellService* service, const CellFormatFacts& format);

// The stored value's text where it can stay a view: the digits of a plain number, the cell
// store's own text, or else a converted string. Compared with the shown text first, it is
// made a string only where the export keeps it.
class CellValueText
{
public:
  void read(int sheetIndex, int row, int col, IQsCellService* service, const CellFormatFacts& format);
  bool isEmpty() const { return m_length == 0; }
  bool equals(const QString& text) const;
  QString toString() const;

private:
  char m_digits[32] = {};
  const char16_t* m_text = nullptr;  // the store's text, or m_converted's
  int m_length = 0;                  // of the digits or the text
  QString m_converted;
};

// The text the cell shows into out, keeping out's capacity; empty without a reader.
void readCellDisplayText(int row, int col, IQsCellTextReader* reader, QString& out);
void dateVariantFixup(const CellFormatFacts& format, bool date1904, VARIANT& value);
