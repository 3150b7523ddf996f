#pragma once
// Number-format functions of the spreadsheet core library.

#include <oleaut/oleauto.h>

#include <QString>

// The outcome of formatting one number.
struct QsNFResult
{
  int kind = 0;       // QsNFKind
  unsigned flags = 0; // QsNFFlag bits
  QString text;       // the shown text
};

enum QsNFKind {
  QsNFKindGeneral = 0,
  QsNFKindNumber = 1,
  QsNFKindCurrency = 2,
  QsNFKindPercent = 3,
  QsNFKindScientific = 4,
  QsNFKindText = 5,
  QsNFKindDateTime = 7,
};

enum QsNFFlag : unsigned {
  QsNFFlagDateTime = 0x1, // a date or time format
  QsNFFlagDate = 0x2,     // it shows a date part
  QsNFFlagTime = 0x4,     // it shows a time part
};

// Formats v under numFmt (a local or builtin format text; empty is General). date1904: the
// workbook counts serials from 1904-01-01. E_POINTER without out.
HRESULT _XNFFormatEx2(double v, const QString& numFmt, bool date1904, QsNFResult* out);

// True when the format shows the local currency symbol.
bool _XNF_QS_IsLocalCurrencySymbol(const QString& numFmt);

// The builtin form of a local format text: the local name of General becomes "General", a
// builtin format stays as it is, anything else gives "".
QString _qor_NF_LocalToBuiltin(const QString& local);

// The user-interface language.
LANGID _qor_GetCurrentLanguage();
