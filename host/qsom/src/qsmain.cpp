// Core library functions: object creation, the text reader, tokens and grid-area writers.
#include "Impl.h"
#include "PivotImpl.h"

#include <qsom/qsmain.h>

namespace qshost {
namespace {

// Free functions have no object; they answer to the current host. Without a host the
// object-creating ones still work.
#define QS_FREE_OP(NAME)                                         \
  static const ::qshost::OpName qsOpName_{QStringLiteral(NAME)}; \
  ::qshost::HostCall qsCall_(HostCore::current(), qsOpName_);    \
  if (qsCall_.decided() && HostCore::current())                  \
    return qsCall_.result();

// Reads the shown texts of one bound sheet. getDisplayText fails with E_FAIL until bindSheet has
// been given a sheet, and again once that sheet is gone.
class CellTextReaderImpl final : public ComObject<IQsCellTextReader>
{
public:
  HRESULT bindSheet(IQsCoreSheet* sheet) override
  {
    QS_OP("IQsCellTextReader::bindSheet")
    CoreSheetImpl* impl = coreSheetImpl(sheet);
    // A null sheet is accepted and unbinds the reader. A sheet that coreSheetImpl does not
    // recognise is refused, and the earlier binding stays.
    if (sheet && !impl)
      return E_INVALIDARG;
    m_sheet = QsPtr<CoreSheetImpl>::share(impl);
    return S_OK;
  }
  HRESULT getDisplayText(int row, int col, int, BSTR* out, int, int, int, int) override
  {
    QS_OP_OUT("IQsCellTextReader::getDisplayText", out)
    if (!m_sheet || m_sheet->opGone())
      return E_FAIL;
    BookImpl* book = m_sheet->book();
    const qsmodel::SheetData* d = book->sheetData(m_sheet->sheetId());
    const BookLimits* lim = book->limits();
    if (row < 0 || col < 0 || row >= lim->rowCount || col >= lim->colCount)
      return E_INVALIDARG;
    // An empty text is the null string: an empty cell costs no allocation.
    const auto merge = book->caches().mergeAt(m_sheet->sheetId(), *d, row, col);
    // Only the top-left cell of a merged area shows a text; its other cells succeed with an empty
    // one.
    if (merge && (merge->r1 != row || merge->c1 != col))
      return S_OK;
    const qsmodel::Cell* cell = qsmodel::cellAtPos(*d, row, col);
    if (cell && !cell->value.isEmpty())
      *out = toBstr(book->texts().cachedShownText(*cell));
    return S_OK;
  }
  HostCore* opCore() const { return m_sheet ? m_sheet->opCore() : HostCore::current(); }

private:
  QsPtr<CoreSheetImpl> m_sheet;
};

// Keeps its own copy of one range. An invalid range leaves an earlier one in place, and getRecord
// fails until some init has succeeded.
class RangeRefImpl final : public ComObject<IQsRangeRef>
{
public:
  HRESULT init(int, const RANGE& range) override
  {
    if (!range.isValid())
      return E_INVALIDARG;
    m_range = range;
    m_set = true;
    return S_OK;
  }
  HRESULT getRecord(RANGE* out) override
  {
    if (!out)
      return E_POINTER;
    if (!m_set)
      return E_FAIL;
    *out = m_range;
    return S_OK;
  }

private:
  RANGE m_range;
  bool m_set = false;
};

// Uses up the reference that came with object: QueryInterface takes one for the caller, and
// Release gives back the first. If the interface is refused, that Release lets go of the object,
// so a failed creation does not leak it.
template <class T>
HRESULT handOut(T* object, REFIID iid, void** out)
{
  const HRESULT hr = object->QueryInterface(iid, out);
  object->Release();
  return hr;
}

bool createFails()
{
  HostCore* core = HostCore::current();
  return core && core->createObjectFails;
}

// The sheet a grid area writes to, and the cell's place inside it.
HRESULT areaTarget(qsGridAreaService& area, int row, int col, BookImpl** book, int* sheetId)
{
  if (!area.isValid())
    return E_INVALIDARG;
  BookImpl* b = bookOfBookOp(area.bookOp());
  if (!b || !b->isOpen())
    return QS_E_DISPOSED;
  const RANGE& r = area.area();
  const qsmodel::CellRect rect = rectOfRecord(r);
  // row and col are positions on the sheet, not offsets into the area: they are tested against the
  // rectangle and then used on the sheet unshifted.
  if (!rect.contains(row, col))
    return E_INVALIDARG;
  // A negative sheetFirst means the sheet that is active at the time of the call, so one area can
  // reach different sheets as the active sheet changes.
  const int sheetIndex = r.sheetFirst < 0 ? b->sheetIndex(b->state().activeSheetId) : r.sheetFirst;
  if (sheetIndex < 0 || sheetIndex >= b->state().sheets.size())
    return E_INVALIDARG;
  *book = b;
  *sheetId = b->state().sheets[sheetIndex].id;
  return S_OK;
}

} // namespace
} // namespace qshost

using namespace qshost;

HRESULT _qscore_CreateObject(REFCLSID clsid, REFIID iid, void** out)
{
  if (!out)
    return E_POINTER;
  *out = nullptr;
  // The macro can return from the function, so out is checked and cleared before it; a call the
  // host decides then leaves a null pointer, not an old one.
  QS_FREE_OP("_qscore_CreateObject")
  if (createFails())
    return E_FAIL;
  if (clsid == CLSID_QsCellTextReader())
    return handOut(new CellTextReaderImpl, iid, out);
  if (clsid == CLSID_QsRangeRef())
    return handOut(new RangeRefImpl, iid, out);
  return E_NOINTERFACE;
}

HRESULT _applogic_CreateObject(REFCLSID clsid, REFIID iid, void** out)
{
  if (!out)
    return E_POINTER;
  *out = nullptr;
  QS_FREE_OP("_applogic_CreateObject")
  if (clsid != CLSID_QsAppLogic())
    return E_NOINTERFACE;
  return handOut(makeAppLogic().detach(), iid, out);
}

// The variant is initialised, not cleared, so whatever it held before is not freed: pass an empty
// one. For a kind with no case here it stays VT_EMPTY beside the error. A text result belongs to
// the caller, who releases it with VariantClear.
HRESULT TokenToVariant(const QsToken* token, VARIANT* out)
{
  if (!out)
    return E_POINTER;
  VariantInit(out);
  switch (qsTokenKind(token)) {
  case 0: return S_OK;
  case QsTokenInt:
    out->vt = VT_I4;
    out->lVal = qsTokenInt(token);
    return S_OK;
  case QsTokenDouble:
    out->vt = VT_R8;
    out->dblVal = qsTokenDouble(token);
    return S_OK;
  case QsTokenText:
    out->vt = VT_BSTR;
    // Copying by length keeps null characters inside the text and gives the variant a string of
    // its own.
    out->bstrVal = SysAllocStringLen(qsTokenText(token), SysStringLen(qsTokenText(token)));
    return S_OK;
  case QsTokenBool:
    out->vt = VT_BOOL;
    // VARIANT_TRUE is -1, so a token value of 1 has to be mapped, not copied.
    out->boolVal = token->w[0] ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  case QsTokenError:
    out->vt = VT_ERROR;
    out->scode = SCODE(token->w[0]);
    return S_OK;
  default: return DISP_E_TYPEMISMATCH;
  }
}

// The new token passes to the caller, who gives it back through DestroyExecToken.
HRESULT CreateStRefToken(std::uint32_t flags, int, QsToken** out)
{
  if (!out)
    return E_POINTER;
  *out = nullptr;
  QS_FREE_OP("CreateStRefToken")
  QsToken* t = newExecToken();
  // The kind bits in flags are masked off, so the token stays a reference whatever the caller
  // passes.
  t->w0 = QsTokenReference | (flags & ~QsTokenKindMask);
  *out = t;
  return S_OK;
}

// The element is borrowed: it points into the matrix's own array, must not be destroyed by itself,
// and holds only as long as the matrix does.
HRESULT GetMatrixTokenElement(const QsToken* matrix, int row, int col, const QsToken** element)
{
  if (!element)
    return E_POINTER;
  *element = nullptr;
  if (qsTokenKind(matrix) != QsTokenMatrix)
    return E_INVALIDARG;
  const int rows = int(matrix->w[0]);
  const int cols = int(matrix->w[1]);
  if (row < 0 || col < 0 || row >= rows || col >= cols)
    return DISP_E_BADINDEX;
  const QsToken* elements = nullptr;
  // The words after the two sizes hold the array's address; memcpy reads it whatever its
  // alignment. Elements lie row by row: in a matrix of 2 rows and 3 columns, row 1, column 2 is
  // element 1 * 3 + 2 = 5.
  std::memcpy(&elements, &matrix->w[2], sizeof elements);
  *element = &elements[row * cols + col];
  return S_OK;
}

// The host call is spelled out because QS_FREE_OP would return before the token is freed.
HRESULT DestroyExecToken(QsToken* token)
{
  ::qshost::HostCall qsCall_(HostCore::current(), "DestroyExecToken");
  // An injected failure still frees the token: the caller raises, nothing leaks.
  if (qsCall_.decided() && HostCore::current()) {
    destroyExecToken(token);
    return qsCall_.result();
  }
  return destroyExecToken(token) ? S_OK : E_INVALIDARG;
}

// --- grid-area writers ---

qsGridAreaService::qsGridAreaService(IBookOp* bookOp, const RANGE& area, int) : m_bookOp(bookOp), m_area(area)
{
  // The service holds a reference of its own until the destructor, so the book operator outlives
  // the caller's use of it.
  if (m_bookOp)
    m_bookOp->AddRef();
  BookImpl* book = bookOfBookOp(bookOp);
  m_valid = book && book->isOpen() && isRecordFor(area, book);
}

qsGridAreaService::~qsGridAreaService()
{
  if (m_bookOp)
    m_bookOp->Release();
}

// m_valid keeps the constructor's verdict on the area, but the book may close afterwards, so its
// state is asked again on each call.
bool qsGridAreaService::isValid() const
{
  BookImpl* book = bookOfBookOp(m_bookOp);
  return m_valid && book && book->isOpen();
}

HRESULT qsContent::SetCellValue(qsGridAreaService& area, int row, int col, const QString& text, int, int, int, int,
                                int, int)
{
  QS_FREE_OP("qsContent::SetCellValue")
  BookImpl* book = nullptr;
  int sheetId = 0;
  const HRESULT hr = areaTarget(area, row, col, &book, &sheetId);
  if (FAILED(hr))
    return hr;
  enterText(book, sheetId, row, col, text, true);
  return S_OK;
}

HRESULT qsContent2::SetCellValue(qsGridAreaService& area, int row, int col, const QString& text, int literal)
{
  QS_FREE_OP("qsContent2::SetCellValue")
  BookImpl* book = nullptr;
  int sheetId = 0;
  const HRESULT hr = areaTarget(area, row, col, &book, &sheetId);
  if (FAILED(hr))
    return hr;
  // A literal of 0 enters the text just as qsContent::SetCellValue does; any other value passes
  // false instead.
  enterText(book, sheetId, row, col, text, literal == 0);
  return S_OK;
}

HRESULT qsFormat::SetCellFormat(qsGridAreaService& area, int row, int col, const KXF& format)
{
  QS_FREE_OP("qsFormat::SetCellFormat")
  BookImpl* book = nullptr;
  int sheetId = 0;
  const HRESULT hr = areaTarget(area, row, col, &book, &sheetId);
  if (FAILED(hr))
    return hr;
  qsmodel::SheetData* d = book->editSheet(sheetId, EvFormatsChanged);
  // Cells refer to formats by id, so a copy is changed and interned as a format of its own. Fields
  // outside the mask keep what the cell has now.
  qsmodel::CellFormat f = book->formats().at(qsmodel::cellFormatId(*d, row, col));
  if (format.mask & KXF::MaskNumFmt) {
    int length = 0;
    // The scan stops at 256 units when no terminator turns up; that length is refused below, and
    // 255 is the longest format accepted.
    while (length < 256 && format.numFmt[length])
      ++length;
    if (length > 255)
      return E_INVALIDARG;
    f.numFmt = QString::fromUtf16(format.numFmt, length);
    if (f.numFmt.isEmpty())
      f.numFmt = QStringLiteral("General");
  }
  // Only the low three bits count: 9 is stored as 1.
  if (format.mask & KXF::MaskHAlign)
    f.hAlign = format.hAlign & 7;
  if (format.mask & KXF::MaskFontHeight)
    f.fontHeight = format.fontHeight;
  if (format.mask & KXF::MaskFontName) {
    int length = 0;
    // A name that fills all 32 units needs no terminator.
    while (length < 32 && format.fontName[length])
      ++length;
    f.fontName = QString::fromUtf16(format.fontName, length);
  }
  if (format.mask & KXF::MaskBold)
    f.bold = format.bold;
  qsmodel::setCellFormatId(*d, row, col, book->formats().intern(f));
  return S_OK;
}
