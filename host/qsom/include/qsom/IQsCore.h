#pragma once
// The spreadsheet core: core book and sheet, range records, cell data, value tokens,
// format records and the statistics evaluator. Indices here count from 0.

#include "IKCoreObject.h"

#include <oleaut/oleauto.h>

#include <cstdint>

// Row and column counts of a workbook; one record per workbook, same address for its life.
struct BookLimits
{
  std::int32_t rowCount = 1048576;
  std::int32_t colCount = 16384;
};

// A block of cells. Each pair is the whole extent (-1, -2) or 0 <= first <= last < bound,
// the bound being 65536 for sheets and the limits for rows and columns.
struct RANGE
{
  const BookLimits* limits = nullptr;
  std::int32_t sheetFirst = -1;
  std::int32_t sheetLast = -2;
  std::int32_t rowFirst = -1;
  std::int32_t rowLast = -2;
  std::int32_t colFirst = -1;
  std::int32_t colLast = -2;

  static bool isValidPair(std::int32_t first, std::int32_t last, std::int64_t bound)
  {
    if (first == -1 && last == -2)
      return true;
    return first >= 0 && first <= last && last < bound;
  }
  bool isValid() const
  {
    const std::int64_t rows = limits ? limits->rowCount : 0;
    const std::int64_t cols = limits ? limits->colCount : 0;
    return isValidPair(sheetFirst, sheetLast, 0x10000) && isValidPair(rowFirst, rowLast, rows)
           && isValidPair(colFirst, colLast, cols);
  }
};

// A host value token (32 bytes). The kind is w0 & 0xFC000000.
struct QsToken
{
  std::uint32_t w0 = 0;
  std::uint32_t w[7] = {0, 0, 0, 0, 0, 0, 0};
};

enum QsTokenKind : std::uint32_t
{
  QsTokenInt = 0x04000000u,       // int32 in w[0]
  QsTokenDouble = 0x08000000u,    // double in w[0..1]
  QsTokenText = 0x0C000000u,      // BSTR (owned by the store) in w[1..2]
  QsTokenBool = 0x10000000u,      // 0 / 1 in w[0]
  QsTokenReference = 0x1C000000u, // w[1..6] = sheetFirst, sheetLast, rowFirst, rowLast, colFirst, colLast
  QsTokenError = 0x28000000u,     // error code in w[0]
  QsTokenMatrix = 0x34000000u,    // rows in w[0], cols in w[1], elements pointer in w[2..3]
  QsTokenKindMask = 0xFC000000u,
};

inline std::uint32_t qsTokenKind(const QsToken* t)
{
  return t ? (t->w0 & QsTokenKindMask) : 0;
}

// The font part of a format record.
struct QsFontRec
{
  std::uint16_t heightTwips = 220;
  const char16_t* name = nullptr;
  std::uint8_t bold = 0;
  std::int32_t color = 0;
};

// A cell's format record (a plain record, owned by the store).
struct IQsCellFormat
{
  std::uint8_t flags0 = 0; // bits 2-4: horizontal alignment 0..7
  const char16_t* localNumFmt = nullptr;
  std::intptr_t numFmtHandle = 0;
  const QsFontRec* font = nullptr;
};

struct IQsCellService;
struct IBookOp;
struct IQsCoreSheet;
struct IQsStatEvaluator;

struct IQsCoreBook : IKCoreObject
{
  QS_INTERFACE(IQsCoreBook, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1010}")
  virtual const BookLimits* getLimits() = 0;
  virtual HRESULT getCellService(IQsCellService** out) = 0;
  virtual HRESULT getBookOp(IBookOp** out) = 0;
};

// Context of a reference parse: the sheet relative references belong to (-1: active).
struct QsParseRecord
{
  std::int32_t sheetIndex = -1;
  std::int32_t flags = 0;
};

// The areas of a parsed reference.
struct IQsRefResult : IUnknown
{
  QS_INTERFACE(IQsRefResult, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1011}")
  virtual HRESULT count(int* out) = 0;
  // 0 a plain range, 1 a defined name.
  virtual HRESULT kind(int index, int* out) = 0;
  virtual HRESULT area(int index, RANGE* out) = 0;
};

struct IBookOp : IKCoreObject
{
  QS_INTERFACE(IBookOp, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1012}")
  virtual HRESULT enterBatch(int reserved) = 0;
  virtual HRESULT leaveBatch() = 0;
  virtual HRESULT parseReference(BSTR text, QsParseRecord* context, IQsRefResult** out, int flags) = 0;
};

// Implemented by the caller of IQsCellData::enumCells: 0 goes on, -1 stops. value is
// null for a stored cell without a value (a format-only cell).
struct ICellValueAcpt
{
  virtual int accept(int row, int col, const VARIANT* value) = 0;

protected:
  virtual ~ICellValueAcpt() = default;
};

struct IQsCellData : IUnknown
{
  QS_INTERFACE(IQsCellData, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1013}")
  // Calls accept row by row for every stored cell of the record.
  virtual HRESULT enumCells(const RANGE& range, ICellValueAcpt* acceptor) = 0;
};

// Hidden state of rows and columns: non-zero = hidden.
struct IQsLineStates : IUnknown
{
  QS_INTERFACE(IQsLineStates, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1014}")
  virtual int rowState(int row) = 0;
  virtual int columnState(int col) = 0;
};

struct IQsCoreSheet : IKCoreObject
{
  QS_INTERFACE(IQsCoreSheet, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1015}")
  virtual HRESULT getSheetIndex(int* out) = 0;
  virtual const BookLimits* getLimits() = 0;
  virtual HRESULT getCoreBook(IQsCoreBook** out) = 0;
  // Bounding box of cells with a value or a format; (0, 0, -1, -1) for an empty sheet.
  virtual HRESULT getUsedArea(int* r1, int* c1, int* r2, int* c2) = 0;
  virtual int isProtected() = 0;
  virtual HRESULT getCellData(IQsCellData** out) = 0;
  // Widens a one-cell record to the merged area holding the cell.
  virtual HRESULT expandToMergedArea(RANGE* inout) = 0;
  virtual HRESULT getLineStates(IQsLineStates** out) = 0;
};

// Sum, count, max and min of the numeric cells of the visible rows of the references added
// since the last reset. The result is a 6 x 1 matrix: 0 average, 1 non-empty count,
// 2 numeric count, 3 max, 4 min, 5 sum; max, min and sum are error tokens when a
// referenced cell holds an error.
struct IQsStatEvaluator : IUnknown
{
  QS_INTERFACE(IQsStatEvaluator, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1016}")
  virtual HRESULT reset(int reserved) = 0;
  virtual HRESULT addReference(const QsToken* ref) = 0;
  // The caller destroys the matrix with DestroyExecToken.
  virtual HRESULT getResult(QsToken** matrix) = 0;
};

struct IQsCellService : IUnknown
{
  QS_INTERFACE(IQsCellService, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1017}")
  // Null for an empty cell. The token stays valid until the sheet's cells change.
  virtual HRESULT getValueToken(int sheet, int row, int col, const QsToken** out) = 0;
  virtual HRESULT getCellFormat(int sheet, int row, int col, const IQsCellFormat** out) = 0;
  virtual bool isDate1904() = 0;
  virtual HRESULT getStatEvaluator(IQsStatEvaluator** out) = 0;
};
