#pragma once
// Core functions of the spreadsheet library: object creation, the cell-text reader, value
// tokens, grid-area writers and number-format functions.

#include "IQsAppLogic.h"
#include "IQsCore.h"
#include "qsnumfmt.h"

#include <QString>

#include <cstring>
#include <vector>

struct IQsWorkbook;

// --- object creation ---

// Class id of the cell-text reader.
inline const CLSID& CLSID_QsCellTextReader()
{
  static const CLSID id(QStringLiteral("{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1f02}"));
  return id;
}
// Class id of the application-logic object.
inline const CLSID& CLSID_QsAppLogic()
{
  static const CLSID id(QStringLiteral("{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1f03}"));
  return id;
}

// Makes an IQsCellTextReader or an IQsRangeRef.
HRESULT _qscore_CreateObject(REFCLSID clsid, REFIID iid, void** out);
// Makes an IQsAppLogic.
HRESULT _applogic_CreateObject(REFCLSID clsid, REFIID iid, void** out);

// The text the grid shows for a cell of a bound sheet.
struct IQsCellTextReader : IUnknown
{
  QS_INTERFACE(IQsCellTextReader, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1090}")
  virtual HRESULT bindSheet(IQsCoreSheet* sheet) = 0;
  // "" for an empty cell and for the cells of a merge other than its top-left. The caller
  // frees the string.
  virtual HRESULT getDisplayText(int row, int col, int reserved1, BSTR* out, int reserved2, int reserved3,
                                 int reserved4, int reserved5) = 0;
};

// Application logic of a workbook: IQsAppLogic.h.

// --- value tokens ---

// int -> VT_I4, double -> VT_R8, text -> VT_BSTR, bool -> VT_BOOL, error -> VT_ERROR,
// null -> VT_EMPTY.
HRESULT TokenToVariant(const QsToken* token, VARIANT* out);
// A writable reference token; destroy it with DestroyExecToken.
HRESULT CreateStRefToken(std::uint32_t flags, int reserved, QsToken** out);
HRESULT GetMatrixTokenElement(const QsToken* matrix, int row, int col, const QsToken** element);
// Frees a reference or result token.
HRESULT DestroyExecToken(QsToken* token);

inline std::int32_t qsTokenInt(const QsToken* t)
{
  return std::int32_t(t->w[0]);
}
inline double qsTokenDouble(const QsToken* t)
{
  double d = 0;
  std::memcpy(&d, &t->w[0], sizeof d);
  return d;
}
inline BSTR qsTokenText(const QsToken* t)
{
  BSTR b = nullptr;
  std::memcpy(&b, &t->w[1], sizeof b);
  return b;
}

// --- grid-area writers ---

// Write access to one block of a workbook's cells.
class qsGridAreaService
{
public:
  qsGridAreaService(IBookOp* bookOp, const RANGE& area, int reserved);
  ~qsGridAreaService();
  qsGridAreaService(const qsGridAreaService&) = delete;
  qsGridAreaService& operator=(const qsGridAreaService&) = delete;

  // False for an invalid area or a closed workbook.
  bool isValid() const;

  IBookOp* bookOp() const { return m_bookOp; }
  const RANGE& area() const { return m_area; }

private:
  IBookOp* m_bookOp = nullptr; // referenced while the service lives
  RANGE m_area;
  bool m_valid = false;
};

// A colour of a format record.
struct KXFColour
{
  double tint = 0;
  std::int32_t index = 254; // 254 = automatic
  std::int32_t rgb = 0;
  double reserved = 0;
};

// A cell-format record; only the attributes named in mask change.
struct KXF
{
  enum Mask : std::uint32_t
  {
    MaskInit = 0x10,
    MaskHAlign = 0x100,
    MaskFontHeight = 0x1000,
    MaskFontName = 0x2000,
    MaskBold = 0x4000,
    MaskNumFmt = 0x01000000,
  };
  KXF() { mask = MaskInit; }

  std::uint32_t mask = MaskInit;
  char16_t numFmt[256] = {};
  std::vector<KXFColour> colours;
  int hAlign = 0;
  std::uint16_t fontHeight = 220;
  char16_t fontName[32] = {};
  bool bold = false;
};

namespace qsContent {
// Typed entry, as if the user typed text into the cell (row and col 0-based, absolute).
HRESULT SetCellValue(qsGridAreaService& area, int row, int col, const QString& text, int a = 0, int b = -1, int c = 0,
                     int d = 0, int e = 0, int f = 0);
} // namespace qsContent

namespace qsContent2 {
// literal 1 stores the text as it is.
HRESULT SetCellValue(qsGridAreaService& area, int row, int col, const QString& text, int literal);
} // namespace qsContent2

namespace qsFormat {
HRESULT SetCellFormat(qsGridAreaService& area, int row, int col, const KXF& format);
} // namespace qsFormat

// Number-format functions: see qsnumfmt.h.
