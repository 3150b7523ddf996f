// The cell service: value tokens, format records and the statistics evaluator.
#include "Impl.h"

#include <qsom/qsmain.h>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qshost {

using qsmodel::CellValue;
using qsmodel::ValueKind;

// Places an error's code, 2000 plus its enum value, in the low 16 bits under 0x800A0000. An error
// with enum value 7 becomes 2007, or 0x7D7, so the result is 0x800A07D7. valueOfVariant undoes
// this by masking the low 16 bits and subtracting 2000.
std::int32_t errorScode(qsmodel::CellError e)
{
  return std::int32_t(0x800A0000u | std::uint32_t(2000 + int(e)));
}

namespace {

// Tokens handed to callers, so DestroyExecToken refuses anything else.
QSet<const QsToken*>& execTokens()
{
  static QSet<const QsToken*> tokens;
  return tokens;
}

// Copies the pointer's bytes over the words starting at the given one. memcpy is used because a
// word slot need not be aligned for a pointer.
void putPointer(QsToken* t, int word, const void* p)
{
  std::memcpy(&t->w[word], &p, sizeof p);
}

// Reads back the array pointer that newMatrixToken stored from word 2 on. It has a meaning only
// for a matrix token.
QsToken* matrixElements(const QsToken* m)
{
  QsToken* elements = nullptr;
  std::memcpy(&elements, &m->w[2], sizeof elements);
  return elements;
}

} // namespace

// A text token borrows the BSTR it is given, so the caller must keep that string alive as long as
// the token. The token is reset first, which is why an empty value needs no work in the switch.
void fillToken(QsToken* t, const CellValue& v, BSTR text, bool integralAsInt)
{
  *t = QsToken();
  switch (v.kind) {
  case ValueKind::Number:
    // With integralAsInt, 3.0 goes out as an int token and 3.5 as a double. The bound keeps the
    // cast to 32 bits defined: larger whole numbers, infinities and NaN fail the test and stay
    // doubles.
    if (integralAsInt && std::floor(v.number) == v.number && std::fabs(v.number) <= double(std::numeric_limits<std::int32_t>::max())) {
      t->w0 = QsTokenInt;
      t->w[0] = std::uint32_t(std::int32_t(v.number));
    } else {
      t->w0 = QsTokenDouble;
      std::memcpy(&t->w[0], &v.number, sizeof v.number);
    }
    break;
  case ValueKind::Text:
    t->w0 = QsTokenText;
    putPointer(t, 1, text);
    break;
  case ValueKind::Bool:
    t->w0 = QsTokenBool;
    t->w[0] = v.number != 0 ? 1 : 0;
    break;
  case ValueKind::Error:
    t->w0 = QsTokenError;
    t->w[0] = std::uint32_t(errorScode(v.error));
    break;
  case ValueKind::Empty: break;
  }
}

// Registers the token so that destroyExecToken will accept it. It stays allocated until it is
// passed there.
QsToken* newExecToken()
{
  auto* t = new QsToken;
  execTokens().insert(t);
  return t;
}

// Only the matrix token itself is registered. Its rows * cols elements are one array that is freed
// along with it, so an element must not be passed to destroyExecToken.
QsToken* newMatrixToken(int rows, int cols)
{
  QsToken* m = newExecToken();
  m->w0 = QsTokenMatrix;
  m->w[0] = std::uint32_t(rows);
  m->w[1] = std::uint32_t(cols);
  putPointer(m, 2, new QsToken[size_t(rows * cols)]);
  return m;
}

bool destroyExecToken(QsToken* t)
{
  // The lookup compares addresses only, so nothing is read through the pointer before it is known
  // to be registered. Removing the entry at once makes a second call with the same pointer return
  // false.
  if (!t || !execTokens().remove(t))
    return false;
  // The elements go first, because their address is stored inside the token.
  if (qsTokenKind(t) == QsTokenMatrix)
    delete[] matrixElements(t);
  delete t;
  return true;
}

// The token only borrows the text, so the string is freed here with its owner. SysFreeString
// ignores null.
CellCaches::OwnedToken::~OwnedToken()
{
  SysFreeString(text);
}

// Remembers the last sheet, so runs of calls for one sheet skip the map lookup. m_lastTokens is a
// raw pointer to an entry held by m_tokens, so code that drops the entry must also clear the
// pointer.
CellCaches::SheetTokens& CellCaches::sheetTokens(int sheetId)
{
  if (m_lastTokens && m_lastSheet == sheetId)
    return *m_lastTokens;
  std::shared_ptr<SheetTokens>& sheet = m_tokens[sheetId];
  if (!sheet)
    sheet = std::make_shared<SheetTokens>();
  m_lastSheet = sheetId;
  m_lastTokens = sheet.get();
  return *sheet;
}

// Builds a cell's token on the first request and returns the same one afterwards. The value passed
// in is read only on a miss, so a changed cell shows its new value only after the cached token is
// dropped.
const QsToken* CellCaches::valueToken(int sheetId, int r, int c, const CellValue& v)
{
  SheetTokens& sheet = sheetTokens(sheetId);
  // Keeps the address of the row used last, so reading along a row does one map lookup. This needs
  // byRow to leave its entries in place as it grows.
  if (!sheet.last || sheet.lastRow != r) {
    sheet.last = &sheet.byRow[r];
    sheet.lastRow = r;
  }
  RowTokens& row = *sheet.last;
  auto at = row.end();
  // Entries are sorted by column, and a column past the last one is simply appended. With columns
  // 1, 3 and 7 stored, 9 skips the search, 3 is a hit, and 5 is inserted before 7.
  if (!row.empty() && row.back().first >= c) {
    at = std::lower_bound(row.begin(), row.end(), c, [](const auto& e, int col) { return e.first < col; });
    if (at != row.end() && at->first == c)
      return at->second;
  }
  // The row list and the callers hold addresses of these tokens, so the container must not move
  // its elements when it grows.
  sheet.tokens.emplace_back();
  OwnedToken& owned = sheet.tokens.back();
  if (v.kind == ValueKind::Text)
    owned.text = toBstr(v.text);
  fillToken(&owned.token, v, owned.text);
  row.insert(at, {c, &owned.token});
  return &owned.token;
}

// Keeps one merge index per sheet id and remembers the last one used, as sheetTokens does. The
// merges themselves come from the caller on each call.
std::optional<qsmodel::CellRect> CellCaches::mergeAt(int sheetId, const qsmodel::SheetData& data, int r, int c)
{
  if (!m_lastMerges || m_lastMergeSheet != sheetId) {
    std::shared_ptr<qsmodel::MergeIndex>& index = m_merges[sheetId];
    if (!index)
      index = std::make_shared<qsmodel::MergeIndex>();
    m_lastMergeSheet = sheetId;
    m_lastMerges = index.get();
  }
  return m_lastMerges->find(data.merges, r, c);
}

// Builds the record for a format id once and ignores the format passed on later calls. This holds
// as long as an id keeps standing for the same format.
const IQsCellFormat* CellCaches::formatRecord(int formatId, const qsmodel::CellFormat& f)
{
  if (formatId < 0)
    return nullptr;
  // Growing the list moves only the owning pointers, so records already handed out keep their
  // addresses.
  if (size_t(formatId) >= m_formats.size())
    m_formats.resize(size_t(formatId) + 1);
  std::unique_ptr<OwnedFormat>& owned = m_formats[size_t(formatId)];
  if (owned)
    return &owned->record;
  owned = std::make_unique<OwnedFormat>();
  // The record holds bare character pointers, so the strings are copied into the owner first and
  // must not change afterwards.
  owned->numFmt = f.numFmt.toStdU16String();
  owned->fontName = f.fontName.toStdU16String();
  owned->font.heightTwips = f.fontHeight;
  owned->font.name = owned->fontName.c_str();
  owned->font.bold = f.bold ? 1 : 0;
  owned->font.color = f.fontColor;
  // The low three bits of the alignment go into bits 2 to 4, so an alignment of 5 gives 20.
  owned->record.flags0 = std::uint8_t((f.hAlign & 7) << 2);
  owned->record.localNumFmt = owned->numFmt.c_str();
  owned->record.numFmtHandle = formatId;
  owned->record.font = &owned->font;
  return &owned->record;
}

namespace {

// Collects references and computes the totals when getResult is called. It holds a reference to
// the book, so the object stays usable enough to report through opGone that the book has been
// closed.
class StatEvaluatorImpl final : public ComObject<IQsStatEvaluator>
{
public:
  explicit StatEvaluatorImpl(BookImpl* book) : m_book(QsPtr<BookImpl>::share(book)) {}

  HRESULT reset(int) override
  {
    QS_OP_LIVE("IQsStatEvaluator::reset")
    m_refs.clear();
    return S_OK;
  }
  HRESULT addReference(const QsToken* ref) override
  {
    QS_OP_LIVE("IQsStatEvaluator::addReference")
    if (!ref || qsTokenKind(ref) != QsTokenReference)
      return E_INVALIDARG;
    RANGE r;
    r.limits = m_book->limits();
    r.sheetFirst = std::int32_t(ref->w[1]);
    r.sheetLast = std::int32_t(ref->w[2]);
    r.rowFirst = std::int32_t(ref->w[3]);
    r.rowLast = std::int32_t(ref->w[4]);
    r.colFirst = std::int32_t(ref->w[5]);
    r.colLast = std::int32_t(ref->w[6]);
    // The sheet span is checked against the sheets the book has now. A refused reference leaves
    // those added earlier in place.
    if (!r.isValid() || r.sheetFirst < 0 || r.sheetLast >= m_book->state().sheets.size())
      return E_INVALIDARG;
    m_refs.append(r);
    return S_OK;
  }
  // References are summed one by one, so a cell covered by two of them counts twice. The list is
  // kept afterwards, and another call computes again from the current cells. The matrix is a
  // registered token that is freed through destroyExecToken.
  HRESULT getResult(QsToken** matrix) override
  {
    QS_OP_LIVE_OUT("IQsStatEvaluator::getResult", matrix)
    Totals t;
    for (const RANGE& r : m_refs)
      for (int s = r.sheetFirst; s <= r.sheetLast; ++s)
        add(t, m_book->state().sheets[s].data, rectOfRecord(r));
    QsToken* m = newMatrixToken(6, 1);
    QsToken* e = matrixElements(m);
    auto number = [](QsToken* tok, double v) { fillToken(tok, CellValue::makeNumber(v), nullptr, true); };
    auto error = [](QsToken* tok) { fillToken(tok, CellValue::makeError(qsmodel::CellError::Value), nullptr); };
    // The rows are average, filled cells, numeric cells, maximum, minimum and sum. Cells holding
    // 2, 4 and a text give 3, 3, 2, 4, 2 and 6.
    number(&e[0], t.numeric ? t.sum / t.numeric : 0);
    number(&e[1], t.nonEmpty);
    number(&e[2], t.numeric);
    // One error cell turns maximum, minimum and sum into errors, while the average and the counts
    // stay numbers.
    if (t.errors) {
      error(&e[3]);
      error(&e[4]);
      error(&e[5]);
    } else {
      // Without numeric cells the extremes are still infinite, so 0 is given instead.
      number(&e[3], t.numeric ? t.max : 0);
      number(&e[4], t.numeric ? t.min : 0);
      number(&e[5], t.sum);
    }
    *matrix = m;
    return S_OK;
  }

  HostCore* opCore() const { return m_book->core(); }
  bool opGone() const { return !m_book->isOpen(); }

private:
  struct Totals
  {
    int nonEmpty = 0;
    int numeric = 0;
    int errors = 0;
    double sum = 0;
    // Starting from the infinities lets the first number replace both extremes.
    double max = -std::numeric_limits<double>::infinity();
    double min = std::numeric_limits<double>::infinity();
  };

  // Texts and booleans count as filled cells but do not enter the numeric totals.
  static void addCell(Totals& t, const qsmodel::Cell& cell)
  {
    if (cell.value.isEmpty())
      return;
    ++t.nonEmpty;
    if (cell.value.kind == ValueKind::Error) {
      ++t.errors;
    } else if (cell.value.kind == ValueKind::Number) {
      ++t.numeric;
      t.sum += cell.value.number;
      t.max = std::max(t.max, cell.value.number);
      t.min = std::min(t.min, cell.value.number);
    }
  }

  // Visible rows only: rows hidden by hand or by a filter do not count.
  static void add(Totals& t, const qsmodel::SheetData& d, const qsmodel::CellRect& rect)
  {
    d.cells.forEachIn(rect.r1, rect.c1, rect.r2, rect.c2, [&](int r, int, const qsmodel::Cell& cell) {
      if (!qsmodel::isRowHidden(d, r))
        addCell(t, cell);
    });
  }

  QsPtr<BookImpl> m_book;
  QVector<RANGE> m_refs;
};

// Callers name sheets by position, while the caches are keyed by sheet id, so cached entries
// follow a sheet when its position changes. Tokens and format records handed out belong to the
// book's caches, not to the caller.
class CellServiceImpl final : public ComObject<IQsCellService>
{
public:
  explicit CellServiceImpl(BookImpl* book) : m_book(QsPtr<BookImpl>::share(book)) {}

  HRESULT getValueToken(int sheet, int row, int col, const QsToken** out) override
  {
    QS_OP_LIVE_OUT("IQsCellService::getValueToken", out)
    const qsmodel::Cell* cell = nullptr;
    int sheetId = 0;
    if (!locate(sheet, row, col, &cell, &sheetId))
      return E_INVALIDARG;
    // An empty cell is not a failure: the call succeeds without supplying a token.
    if (cell && !cell->value.isEmpty())
      *out = m_book->caches().valueToken(sheetId, row, col, cell->value);
    return S_OK;
  }
  HRESULT getCellFormat(int sheet, int row, int col, const IQsCellFormat** out) override
  {
    QS_OP_LIVE_OUT("IQsCellService::getCellFormat", out)
    const qsmodel::Cell* cell = nullptr;
    int sheetId = 0;
    if (!locate(sheet, row, col, &cell, &sheetId))
      return E_INVALIDARG;
    // A position with no stored cell reports format 0.
    const int formatId = cell ? cell->formatId : 0;
    *out = m_book->caches().formatRecord(formatId, m_book->formats().at(formatId));
    return S_OK;
  }
  bool isDate1904() override { return m_book->date1904(); }
  HRESULT getStatEvaluator(IQsStatEvaluator** out) override
  {
    QS_OP_LIVE_OUT("IQsCellService::getStatEvaluator", out)
    *out = new StatEvaluatorImpl(m_book.get());
    return S_OK;
  }

  HostCore* opCore() const { return m_book->core(); }
  bool opGone() const { return !m_book->isOpen(); }

private:
  // Returns false only for a position outside the book. A valid position with nothing stored
  // returns true with a null cell, so callers must test the cell as well.
  bool locate(int sheet, int row, int col, const qsmodel::Cell** cell, int* sheetId) const
  {
    const auto& sheets = m_book->state().sheets;
    const BookLimits* lim = m_book->limits();
    if (sheet < 0 || sheet >= sheets.size() || row < 0 || col < 0 || row >= lim->rowCount || col >= lim->colCount)
      return false;
    *sheetId = sheets[sheet].id;
    *cell = qsmodel::cellAtPos(sheets[sheet].data, row, col);
    return true;
  }

  QsPtr<BookImpl> m_book;
};

} // namespace

QsPtr<IQsCellService> makeCellService(BookImpl* book)
{
  return QsPtr<IQsCellService>::adopt(new CellServiceImpl(book));
}

} // namespace qshost
