// Cell formats reached through ranges: fonts, character runs, fills, borders, alignment,
// the block option and autofit.
#include "CellFormat.h"

#include "VariantArgs.h"
#include "model/SheetGeometry.h"

#include <algorithm>
#include <functional>

namespace qshost {

using qsmodel::CellRect;

namespace {

// Host alignment codes and the model's horizontal alignment 0..7.
int modelHAlign(int hostCode)
{
  // The result -1 marks a host code without a counterpart; setHorizontalAlignment tests for it
  // before it changes anything.
  switch (hostCode) {
  case 1: return 0;
  case -4131: return 1;
  case -4108: return 2;
  case -4152: return 3;
  default: return -1;
  }
}

// The inverse for 0 to 3. Model values above 3 have no host code here and read back as 1, just as
// 0 does.
int hostHAlign(int modelCode)
{
  switch (modelCode) {
  case 1: return -4131;
  case 2: return -4108;
  case 3: return -4152;
  default: return 1;
  }
}

// Only a membership test, because vertical codes are stored in the format as the host gives them,
// without a mapping like the horizontal one.
bool isVAlign(int hostCode)
{
  return hostCode == -4160 || hostCode == -4108 || hostCode == -4107 || hostCode == 0;
}

// Keeps no font of its own, only the sheet and the area. Setters change each cell of the area
// through applyCellFormat; getters read the top left cell, so an area of mixed formats reports
// that cell's values.
class FontImpl final : public ComObject<IQsFont>
{
public:
  FontImpl(SheetImpl* sheet, const CellRect& rect) : m_sheet(QsPtr<SheetImpl>::share(sheet)), m_rect(rect) {}
  HRESULT setSize(VARIANT size) override
  {
    QS_OP_LIVE("IQsFont::setSize")
    double points = 0;
    if (!doubleArg(size, &points) || points < 1 || points > 409)
      return E_INVALIDARG;
    // Heights are stored in twentieths of a point: 10.5 becomes 210, and the upper limit 409
    // becomes 8180, which fits 16 bits. Finer sizes are rounded, so 10.52 is stored as 210 and
    // reads back as 10.5.
    const auto height = std::uint16_t(qRound(points * 20));
    return applyCellFormat(m_sheet.get(), m_rect, [height](qsmodel::CellFormat& f) { f.fontHeight = height; });
  }
  HRESULT setName(BSTR name) override
  {
    QS_OP_LIVE("IQsFont::setName")
    const QString n = fromBstr(name);
    if (n.isEmpty())
      return E_INVALIDARG;
    return applyCellFormat(m_sheet.get(), m_rect, [n](qsmodel::CellFormat& f) { f.fontName = n; });
  }
  HRESULT getSize(double* out) override
  {
    QS_OP_LIVE_OUT("IQsFont::getSize", out)
    *out = topLeft().fontHeight / 20.0;
    return S_OK;
  }
  HRESULT getName(BSTR* out) override
  {
    QS_OP_LIVE_OUT("IQsFont::getName", out)
    *out = toBstr(topLeft().fontName);
    return S_OK;
  }
  HRESULT setBold(VARIANT bold) override
  {
    QS_OP_LIVE("IQsFont::setBold")
    bool on = false;
    if (!boolArg(bold, &on))
      return E_INVALIDARG;
    return applyCellFormat(m_sheet.get(), m_rect, [on](qsmodel::CellFormat& f) { f.bold = on; });
  }
  // True is reported as -1 and not 1, following the COM convention for VARIANT_BOOL, so callers
  // should compare with zero.
  HRESULT getBold(int* out) override
  {
    QS_OP_LIVE_OUT("IQsFont::getBold", out)
    *out = topLeft().bold ? -1 : 0;
    return S_OK;
  }
  HRESULT setColor(VARIANT colour) override
  {
    QS_OP_LIVE("IQsFont::setColor")
    int c = 0;
    if (!intArg(colour, &c))
      return E_INVALIDARG;
    return applyCellFormat(m_sheet.get(), m_rect, [c](qsmodel::CellFormat& f) { f.fontColor = c; });
  }
  HRESULT getColor(quint32* out) override
  {
    QS_OP_LIVE_OUT("IQsFont::getColor", out)
    *out = quint32(topLeft().fontColor);
    return S_OK;
  }
  HRESULT setThemeColor(VARIANT value) override
  {
    QS_OP_LIVE("IQsFont::setThemeColor")
    int v = 0;
    if (!intArg(value, &v))
      return E_INVALIDARG;
    return applyCellFormat(m_sheet.get(), m_rect, [v](qsmodel::CellFormat& f) { f.themeColor = v; });
  }
  HRESULT getThemeColor(int* out) override
  {
    QS_OP_LIVE_OUT("IQsFont::getThemeColor", out)
    *out = topLeft().themeColor;
    return S_OK;
  }
  HostCore* opCore() const { return m_sheet->opCore(); }
  bool opGone() const { return m_sheet->opGone(); }

private:
  const qsmodel::CellFormat& topLeft() const { return cellFormatAt(m_sheet.get(), m_rect.r1, m_rect.c1); }
  QsPtr<SheetImpl> m_sheet;
  CellRect m_rect;
};

// The font of some characters: only their colour, kept as a run of the cell.
class CharactersFontImpl final : public ComObject<IQsFont>
{
public:
  CharactersFontImpl(SheetImpl* sheet, int row, int col, int start, int length)
      : m_sheet(QsPtr<SheetImpl>::share(sheet)), m_row(row), m_col(col), m_start(start), m_length(length)
  {
  }
  HRESULT setSize(VARIANT) override { return E_NOTIMPL; }
  HRESULT setName(BSTR) override { return E_NOTIMPL; }
  HRESULT getSize(double*) override { return E_NOTIMPL; }
  HRESULT getName(BSTR*) override { return E_NOTIMPL; }
  HRESULT setBold(VARIANT) override { return E_NOTIMPL; }
  HRESULT getBold(int*) override { return E_NOTIMPL; }
  HRESULT setThemeColor(VARIANT) override { return E_NOTIMPL; }
  HRESULT getThemeColor(int*) override { return E_NOTIMPL; }
  // Adds a run without merging or removing earlier ones that cover the same characters. Setting
  // colours repeatedly therefore lengthens the list, and getColor depends on its order.
  HRESULT setColor(VARIANT colour) override
  {
    QS_OP_LIVE("IQsCharacters::Font::setColor")
    int c = 0;
    if (!intArg(colour, &c))
      return E_INVALIDARG;
    // Asked for after the argument has been checked, so that a refused colour does not count as a
    // change.
    qsmodel::SheetData* d = m_sheet->edit(EvFormatsChanged);
    const qsmodel::Cell* stored = d->cells.find(m_row, m_col);
    // A position without a stored cell starts from a default one, which then exists to carry the
    // run.
    qsmodel::Cell cell = stored ? *stored : qsmodel::Cell();
    cell.runs.append({m_start, m_length, std::uint32_t(c)});
    d->cells.put(m_row, m_col, cell);
    return S_OK;
  }
  // Starts from the cell's font colour and lets runs override it, looking only at the character at
  // m_start. The loop does not stop at a match, so the newest run wins: with runs of start 0,
  // length 5 and start 3, length 4, position 3 gives the second colour, while position 7 is past
  // both and keeps the cell's.
  HRESULT getColor(quint32* out) override
  {
    QS_OP_LIVE_OUT("IQsCharacters::Font::getColor", out)
    *out = quint32(cellFormatAt(m_sheet.get(), m_row, m_col).fontColor);
    if (const qsmodel::Cell* cell = qsmodel::cellAtPos(*m_sheet->data(), m_row, m_col))
      for (const qsmodel::CharRun& run : cell->runs)
        if (m_start >= run.start && m_start < run.start + run.length)
          *out = run.color;
    return S_OK;
  }
  HostCore* opCore() const { return m_sheet->opCore(); }
  bool opGone() const { return m_sheet->opGone(); }

private:
  QsPtr<SheetImpl> m_sheet;
  int m_row;
  int m_col;
  int m_start;
  int m_length;
};

// Carries the position and the character span to the font object. Each getFont call makes a new
// one, and they agree because the colours live in the cell.
class CharactersImpl final : public ComObject<IQsCharacters>
{
public:
  CharactersImpl(SheetImpl* sheet, int row, int col, int start, int length)
      : m_sheet(QsPtr<SheetImpl>::share(sheet)), m_row(row), m_col(col), m_start(start), m_length(length)
  {
  }
  HRESULT getFont(IQsFont** out) override
  {
    QS_OP_LIVE_OUT("IQsCharacters::getFont", out)
    *out = new CharactersFontImpl(m_sheet.get(), m_row, m_col, m_start, m_length);
    return S_OK;
  }
  HostCore* opCore() const { return m_sheet->opCore(); }
  bool opGone() const { return m_sheet->opGone(); }

private:
  QsPtr<SheetImpl> m_sheet;
  int m_row;
  int m_col;
  int m_start;
  int m_length;
};

class InteriorImpl final : public ComObject<IQsInterior>
{
public:
  InteriorImpl(SheetImpl* sheet, const CellRect& rect) : m_sheet(QsPtr<SheetImpl>::share(sheet)), m_rect(rect) {}
  HRESULT setColor(VARIANT colour) override
  {
    QS_OP_LIVE("IQsInterior::setColor")
    int c = 0;
    if (!intArg(colour, &c))
      return E_INVALIDARG;
    // The 64-bit field keeps "no fill" (-1) apart from all 32-bit colours. Going through uint32
    // matters: a colour passed as the int -1 is stored as 4294967295, whereas plain widening would
    // turn it into "no fill".
    const std::int64_t fill = c == -4142 ? -1 : std::int64_t(std::uint32_t(c));
    return applyCellFormat(m_sheet.get(), m_rect, [fill](qsmodel::CellFormat& f) { f.interiorColor = fill; });
  }
  HRESULT getColor(quint32* out) override
  {
    QS_OP_LIVE_OUT("IQsInterior::getColor", out)
    const std::int64_t fill = cellFormatAt(m_sheet.get(), m_rect.r1, m_rect.c1).interiorColor;
    *out = fill < 0 ? 0xFFFFFFFFu : quint32(fill);
    return S_OK;
  }
  HostCore* opCore() const { return m_sheet->opCore(); }
  bool opGone() const { return m_sheet->opGone(); }

private:
  QsPtr<SheetImpl> m_sheet;
  CellRect m_rect;
};

class BordersImpl final : public ComObject<IQsBorders>
{
public:
  BordersImpl(SheetImpl* sheet, const CellRect& rect) : m_sheet(QsPtr<SheetImpl>::share(sheet)), m_rect(rect) {}
  HRESULT setLineStyle(VARIANT style) override
  {
    QS_OP_LIVE("IQsBorders::setLineStyle")
    int s = 0;
    if (!intArg(style, &s))
      return E_INVALIDARG;
    // The host's code for no line is stored as 0, and getLineStyle turns 0 back into -4142. A
    // caller that sets 0 thus also reads -4142.
    const int stored = s == -4142 ? 0 : s;
    return applyCellFormat(m_sheet.get(), m_rect, [stored](qsmodel::CellFormat& f) { f.borderStyle = stored; });
  }
  HRESULT setColor(VARIANT colour) override
  {
    QS_OP_LIVE("IQsBorders::setColor")
    int c = 0;
    if (!intArg(colour, &c))
      return E_INVALIDARG;
    return applyCellFormat(m_sheet.get(), m_rect, [c](qsmodel::CellFormat& f) { f.borderColor = c; });
  }
  HRESULT getLineStyle(int* out) override
  {
    QS_OP_LIVE_OUT("IQsBorders::getLineStyle", out)
    const int s = cellFormatAt(m_sheet.get(), m_rect.r1, m_rect.c1).borderStyle;
    *out = s == 0 ? -4142 : s;
    return S_OK;
  }
  HRESULT getColor(quint32* out) override
  {
    QS_OP_LIVE_OUT("IQsBorders::getColor", out)
    *out = quint32(cellFormatAt(m_sheet.get(), m_rect.r1, m_rect.c1).borderColor);
    return S_OK;
  }
  HostCore* opCore() const { return m_sheet->opCore(); }
  bool opGone() const { return m_sheet->opGone(); }

private:
  QsPtr<SheetImpl> m_sheet;
  CellRect m_rect;
};

} // namespace

// Cells hold just a format id, which is resolved here in the book's format table. The reference is
// to that shared record and not to anything inside the cell.
const qsmodel::CellFormat& cellFormatAt(SheetImpl* sheet, int row, int col)
{
  return sheet->book()->formats().at(qsmodel::cellFormatId(*sheet->data(), row, col));
}

// All setters for cell formats in this file end here, apart from the colour of character runs. The
// callback gets a copy of each cell's format and changes the fields it is meant to, leaving the
// others as they were.
HRESULT applyCellFormat(SheetImpl* sheet, const CellRect& rect, const std::function<void(qsmodel::CellFormat&)>& change)
{
  // Widened before multiplying, since a large area overflows 32 bits: 1048576 rows by 16384
  // columns is 17179869184 cells. The test comes before edit, so a refused area leaves the model
  // as it was.
  if (qint64(rect.rowCount()) * rect.colCount() > kMaxFormatCells)
    return E_INVALIDARG;
  BookImpl* book = sheet->book();
  // One edit covers the whole area, so the loop works on a single data pointer and does not
  // announce each cell.
  qsmodel::SheetData* d = sheet->edit(EvFormatsChanged);
  for (int r = rect.r1; r <= rect.r2; ++r)
    for (int c = rect.c1; c <= rect.c2; ++c) {
      // A copy is needed because many cells can share one format id; changing the record in place
      // would reformat all of them. intern then supplies the id for the changed copy.
      qsmodel::CellFormat f = book->formats().at(qsmodel::cellFormatId(*d, r, c));
      change(f);
      qsmodel::setCellFormatId(*d, r, c, book->formats().intern(f));
    }
  return S_OK;
}

QsPtr<IQsFont> makeFont(SheetImpl* sheet, const CellRect& rect)
{
  return QsPtr<IQsFont>::adopt(new FontImpl(sheet, rect));
}

QsPtr<IQsCharacters> makeCharacters(SheetImpl* sheet, int row, int col, int start, int length)
{
  return QsPtr<IQsCharacters>::adopt(new CharactersImpl(sheet, row, col, start, length));
}

QsPtr<IQsInterior> makeInterior(SheetImpl* sheet, const CellRect& rect)
{
  return QsPtr<IQsInterior>::adopt(new InteriorImpl(sheet, rect));
}

QsPtr<IQsBorders> makeBorders(SheetImpl* sheet, const CellRect& rect)
{
  return QsPtr<IQsBorders>::adopt(new BordersImpl(sheet, rect));
}

HRESULT setHorizontalAlignment(SheetImpl* sheet, const CellRect& rect, const VARIANT& alignment)
{
  int code = 0;
  // Unknown codes are refused before any cell is visited, so the callback can store h without a
  // check.
  if (!intArg(alignment, &code) || modelHAlign(code) < 0)
    return E_INVALIDARG;
  const int h = modelHAlign(code);
  return applyCellFormat(sheet, rect, [h](qsmodel::CellFormat& f) { f.hAlign = h; });
}

// Reads a single cell and answers in host codes, the counterpart of setHorizontalAlignment.
int horizontalAlignment(SheetImpl* sheet, int row, int col)
{
  return hostHAlign(cellFormatAt(sheet, row, col).hAlign);
}

HRESULT setVerticalAlignment(SheetImpl* sheet, const CellRect& rect, const VARIANT& alignment)
{
  int code = 0;
  if (!intArg(alignment, &code) || !isVAlign(code))
    return E_INVALIDARG;
  return applyCellFormat(sheet, rect, [code](qsmodel::CellFormat& f) { f.vAlign = code; });
}

HRESULT setBlockOption(SheetImpl* sheet, const CellRect& rect, const VARIANT& on)
{
  bool value = false;
  if (!boolArg(on, &value))
    return E_INVALIDARG;
  return applyCellFormat(sheet, rect, [value](qsmodel::CellFormat& f) { f.blockOption = value; });
}

// Works on entire rows or entire columns and fails for any smaller area. An area covering the
// whole sheet satisfies both tests and gets both sizes fitted.
HRESULT autoFit(SheetImpl* sheet, const CellRect& rect)
{
  const BookLimits* lim = sheet->book()->limits();
  const bool wholeRows = rect.c1 == 0 && rect.c2 == lim->colCount - 1;
  const bool wholeCols = rect.r1 == 0 && rect.r2 == lim->rowCount - 1;
  if (!wholeRows && !wholeCols)
    return E_FAIL;
  const CellTexts texts = sheet->book()->texts();
  const qsmodel::SheetData* d = sheet->data();
  QHash<int, double> heights;
  QHash<int, double> widths;
  // Measures everything before edit is called; from then on the data are reached through e and no
  // longer through d.
  d->cells.forEachIn(rect.r1, rect.c1, rect.r2, rect.c2, [&](int r, int c, const qsmodel::Cell& cell) {
    // A cell that has a format but no value does not count as content, so it cannot keep its row
    // or column from returning to the default size.
    if (cell.value.isEmpty())
      return;
    const qsmodel::CellFormat& f = sheet->book()->formats().at(cell.formatId);
    const QString shown = texts.cachedShownText(cell);
    const double points = f.fontHeight / 20.0;
    // Each line keeps the largest need among its cells; a missing key reads as 0, so the first
    // cell sets the start. A text with one line break counts as two lines.
    heights[r] = std::max(heights.value(r), qsmodel::fittedRowHeight(points, shown.count(QLatin1Char('\n')) + 1));
    widths[c] = std::max(widths.value(c), qsmodel::fittedColumnWidth(shown, points));
  });
  qsmodel::SheetData* e = sheet->edit(EvFormatsChanged);
  // Lines without content go back to the default size.
  if (wholeRows) {
    // Just the keys within the area are erased, and erase returns the next position, so the loop
    // must not advance again. If rows 2 to 4 are fitted and only row 3 has content, 2 and 4 lose
    // their entries and 3 gets the measured height.
    for (auto it = e->rowHeights.begin(); it != e->rowHeights.end();)
      it = (it.key() >= rect.r1 && it.key() <= rect.r2) ? e->rowHeights.erase(it) : std::next(it);
    for (auto it = heights.constBegin(); it != heights.constEnd(); ++it)
      e->rowHeights.insert(it.key(), it.value());
  }
  // Widths were measured even when only rows are fitted, but they are written only here, so
  // fitting rows leaves the columns alone.
  if (wholeCols) {
    for (auto it = e->colWidths.begin(); it != e->colWidths.end();)
      it = (it.key() >= rect.c1 && it.key() <= rect.c2) ? e->colWidths.erase(it) : std::next(it);
    for (auto it = widths.constBegin(); it != widths.constEnd(); ++it)
      e->colWidths.insert(it.key(), it.value());
  }
  return S_OK;
}

} // namespace qshost
