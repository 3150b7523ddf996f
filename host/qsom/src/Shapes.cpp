// A sheet's shapes: the live collection, one shape, and the series a new chart takes from
// the cells around its source.
#include "ChartImpl.h"

#include "VariantArgs.h"
#include "model/SheetGeometry.h"

#include <memory>

namespace qshost {

using qsmodel::ShapeData;
using qsmodel::SheetShapes;

// Searches the sheet's list from the start and returns a pointer into it, or null when the sheet
// has no data, no shape list or no such id. editShape and addShape swap in a new list, so look the
// shape up again after an edit instead of keeping this pointer.
const ShapeData* findShape(const SheetImpl* sheet, int shapeId)
{
  const qsmodel::SheetData* d = sheet->data();
  if (!d || !d->shapes)
    return nullptr;
  for (const ShapeData& s : d->shapes->shapes)
    if (s.id == shapeId)
      return &s;
  return nullptr;
}

// Changes one shape by copy and swap: the list is copied, the callback works on the copy, and the
// copy then becomes the sheet's list. Returns false for an unknown id.
bool editShape(SheetImpl* sheet, int shapeId, const std::function<void(ShapeData&)>& change)
{
  // Tested before edit is called, so a stale id raises no change on the sheet. It also proves that
  // d->shapes is not null for the copy below.
  if (!findShape(sheet, shapeId))
    return false;
  qsmodel::SheetData* d = sheet->edit(EvFormatsChanged);
  // A holder of the previous list keeps seeing it unchanged, because the callback touches the copy
  // alone.
  auto copy = std::make_shared<SheetShapes>(*d->shapes);
  for (ShapeData& s : copy->shapes)
    if (s.id == shapeId)
      change(s);
  d->shapes = copy;
  return true;
}

// Appends a shape and returns its new id. Any id or name the caller filled in is overwritten;
// everything else is stored as given, so range checks belong in the caller.
int addShape(SheetImpl* sheet, ShapeData shape)
{
  qsmodel::SheetData* d = sheet->edit(EvFormatsChanged);
  // A sheet without shapes has a null list, so the first shape starts an empty one.
  auto copy = d->shapes ? std::make_shared<SheetShapes>(*d->shapes) : std::make_shared<SheetShapes>();
  shape.id = sheet->book()->nextEntityId();
  const char* kind = shape.kind == qsmodel::ShapeKind::Chart     ? "Chart"
                     : shape.kind == qsmodel::ShapeKind::Picture ? "Picture"
                                                                 : "Web Extension";
  // The number counts shapes of all kinds, not those of this kind: a chart added after two
  // pictures is named "Chart 3".
  shape.name = QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(copy->shapes.size() + 1);
  copy->shapes.append(shape);
  d->shapes = copy;
  return shape.id;
}

// Builds series from the block of cells around one position, a series per usable column. With
// Month, Sales in the top row and Jan, 10 and Feb, 20 below, the result is one series named Sales
// with values 10 and 20 and x values Jan and Feb. nextSeriesId is read and advanced in place.
QVector<qsmodel::SeriesData> seriesAround(SheetImpl* sheet, int row, int col, int* nextSeriesId)
{
  const qsmodel::SheetData& d = *sheet->data();
  const BookLimits* lim = sheet->book()->limits();
  const qsmodel::CellRect box = qsmodel::currentRegion(d, row, col, lim->rowCount, lim->colCount);
  const CellTexts texts = sheet->book()->texts();
  auto cell = [&](int r, int c) { return qsmodel::cellAtPos(d, r, c); };
  auto isNumber = [&](int r, int c) {
    const qsmodel::Cell* x = cell(r, c);
    return x && x->value.kind == qsmodel::ValueKind::Number;
  };
  // An empty position counts as text here, so a blank corner cell does not spoil a header row or a
  // category column.
  auto isTextOrEmpty = [&](int r, int c) {
    const qsmodel::Cell* x = cell(r, c);
    return !x || x->value.kind != qsmodel::ValueKind::Number;
  };

  // A header row of texts above the numbers, and a first column of category texts.
  bool header = box.rowCount() > 1;
  // A single number in the top row, such as a year used as a heading, makes that row count as
  // data.
  for (int c = box.c1; c <= box.c2 && header; ++c)
    header = isTextOrEmpty(box.r1, c);
  // A box of one row has no header: Jan, 5 gives the category Jan and a series named Series1 with
  // the value 5.
  const int firstDataRow = header ? box.r1 + 1 : box.r1;
  bool categories = box.colCount() > 1;
  // Starts below the header, so the heading of the first column has no say in whether that column
  // holds categories.
  for (int r = firstDataRow; r <= box.r2 && categories; ++r)
    categories = isTextOrEmpty(r, box.c1);

  QStringList xValues;
  if (categories)
    for (int r = firstDataRow; r <= box.r2; ++r)
      xValues << texts.cachedShownText(cell(r, box.c1));

  QVector<qsmodel::SeriesData> out;
  for (int c = categories ? box.c1 + 1 : box.c1; c <= box.c2; ++c) {
    qsmodel::SeriesData s;
    bool numeric = false;
    bool onlyNumbers = true;
    for (int r = firstDataRow; r <= box.r2; ++r) {
      const qsmodel::Cell* x = cell(r, c);
      if (isNumber(r, c)) {
        numeric = true;
        s.values << x->value.number;
      } else if (x && !x->value.isEmpty()) {
        // One text or other non-number value rules out the whole column.
        onlyNumbers = false;
      } else {
        // An empty cell still adds a value, which keeps the values in step with xValues, one per
        // data row.
        s.values << 0.0;
      }
    }
    // Columns without a single number are dropped too. The id is taken after this test, so skipped
    // columns use none up and leave no gap in the SeriesN names.
    if (!numeric || !onlyNumbers)
      continue;
    s.id = (*nextSeriesId)++;
    s.name = header ? texts.cachedShownText(cell(box.r1, c)) : QStringLiteral("Series%1").arg(out.size() + 1);
    s.xValues = xValues;
    out << s;
  }
  return out;
}

namespace {

// A handle made of a counted sheet reference and a shape id. Position, size, name and placement
// are looked up on each call, so two handles to the same shape agree after an edit through either.
class ShapeImpl final : public ComObject<IQsShape, IKShapeModelAccess>
{
public:
  ShapeImpl(SheetImpl* sheet, int shapeId) : m_sheet(QsPtr<SheetImpl>::share(sheet)), m_id(shapeId) {}

  HRESULT queryModel(REFIID iid, void** out) override
  {
    QS_OP_LIVE_OUT("IKShapeModelAccess::queryModel", out)
    if (iid != AbstractModel::interfaceId())
      return E_NOINTERFACE;
    // The model is built on the first request and handed out again on later ones. The caller gets
    // a plain pointer without a reference of its own.
    if (!m_model)
      m_model = makeShapeModel(m_sheet.get(), m_id);
    *out = m_model.get();
    return S_OK;
  }

  HRESULT getName(BSTR* out) override
  {
    QS_OP_LIVE_OUT("IQsShape::getName", out)
    *out = toBstr(shape().name);
    return S_OK;
  }
  HRESULT topLeftCell(IQsRange** out) override
  {
    QS_OP_LIVE_OUT("IQsShape::topLeftCell", out)
    *out = cellUnder(shape().left, shape().top).detach();
    return S_OK;
  }
  // Uses the far corner of the shape: left 100 and width 50 ask for the column at offset 150.
  HRESULT bottomRightCell(IQsRange** out) override
  {
    QS_OP_LIVE_OUT("IQsShape::bottomRightCell", out)
    *out = cellUnder(shape().left + shape().width, shape().top + shape().height).detach();
    return S_OK;
  }
  HRESULT setPlacement(int placement) override
  {
    QS_OP_LIVE("IQsShape::setPlacement")
    if (placement < 1 || placement > 3)
      return E_INVALIDARG;
    editShape(m_sheet.get(), m_id, [placement](ShapeData& s) { s.placement = placement; });
    return S_OK;
  }
  HRESULT getPlacement(int* out) override
  {
    QS_OP_LIVE_OUT("IQsShape::getPlacement", out)
    *out = shape().placement;
    return S_OK;
  }
  HRESULT getLeft(double* out) override
  {
    QS_OP_LIVE_OUT("IQsShape::getLeft", out)
    *out = shape().left;
    return S_OK;
  }
  HRESULT getTop(double* out) override
  {
    QS_OP_LIVE_OUT("IQsShape::getTop", out)
    *out = shape().top;
    return S_OK;
  }
  HRESULT getWidth(double* out) override
  {
    QS_OP_LIVE_OUT("IQsShape::getWidth", out)
    *out = shape().width;
    return S_OK;
  }
  HRESULT getHeight(double* out) override
  {
    QS_OP_LIVE_OUT("IQsShape::getHeight", out)
    *out = shape().height;
    return S_OK;
  }
  // Pictures and web extensions answer E_FAIL, since the chart object is addressed by the same
  // shape id.
  HRESULT getChart(IQsChart** out) override
  {
    QS_OP_LIVE_OUT("IQsShape::getChart", out)
    if (shape().kind != qsmodel::ShapeKind::Chart)
      return E_FAIL;
    *out = makeChart(m_sheet.get(), m_id).detach();
    return S_OK;
  }
  int isDisposed() override { return opGone() ? 1 : 0; }

  HostCore* opCore() const { return m_sheet->opCore(); }
  // A handle is gone when its sheet is gone or when the sheet no longer lists its id, even if the
  // sheet itself lives on.
  bool opGone() const { return m_sheet->opGone() || !findShape(m_sheet.get(), m_id); }

private:
  // Dereferences the lookup without a null test, so call it only while opGone is false, and do not
  // keep the reference across editShape.
  const ShapeData& shape() const { return *findShape(m_sheet.get(), m_id); }
  // Turns an offset on the sheet into a one-cell range; y selects the row and x the column.
  QsPtr<IQsRange> cellUnder(double x, double y) const
  {
    const qsmodel::SheetData& d = *m_sheet->data();
    const BookLimits* lim = m_sheet->book()->limits();
    const int r = qsmodel::rowAtOffset(d, y, lim->rowCount);
    const int c = qsmodel::columnAtOffset(d, x, lim->colCount);
    return makeRange(m_sheet.get(), qsmodel::cellAt(r, c));
  }

  QsPtr<SheetImpl> m_sheet;
  int m_id;
  std::unique_ptr<AbstractModel> m_model; // lent out while this object lives
};

// The collection keeps no list of its own. Count and index refer to the sheet's current list, so
// an index may mean another shape after the list changes.
class ShapesImpl final : public ComObject<IQsShapes>
{
public:
  explicit ShapesImpl(SheetImpl* sheet) : m_sheet(QsPtr<SheetImpl>::share(sheet)) {}

  HRESULT count(long* out) override
  {
    QS_OP_LIVE_OUT("IQsShapes::count", out)
    *out = shapes() ? long(shapes()->shapes.size()) : 0;
    return S_OK;
  }
  HRESULT item(VARIANT index, IQsShape** out) override
  {
    QS_OP_LIVE_OUT("IQsShapes::item", out)
    int i = 0;
    if (!intArg(index, &i))
      return DISP_E_TYPEMISMATCH;
    // Indexes start at 1, so index 1 reads element 0. The null test comes first because a sheet
    // without shapes may have no list.
    if (!shapes() || i < 1 || i > shapes()->shapes.size())
      return DISP_E_BADINDEX;
    *out = makeShape(m_sheet.get(), shapes()->shapes[i - 1].id).detach();
    return S_OK;
  }
  HRESULT addChart(VARIANT style, VARIANT type, VARIANT left, VARIANT top, VARIANT width, VARIANT height, VARIANT,
                   VARIANT source, IQsShape** out) override
  {
    QS_OP_LIVE_OUT("IQsShapes::addChart", out)
    ShapeData shape;
    int chartType = 0;
    // All arguments are checked before addShape runs, so a refused call leaves the sheet as it
    // was. Left and top may be 0, while width and height must be above it.
    if (!intArg(style, &shape.chart.style) || !intArg(type, &chartType) || !qsmodel::isChartType(chartType)
        || !doubleArg(left, &shape.left) || !doubleArg(top, &shape.top) || !doubleArg(width, &shape.width)
        || !doubleArg(height, &shape.height) || shape.left < 0 || shape.top < 0 || shape.width <= 0
        || shape.height <= 0)
      return E_INVALIDARG;
    shape.chart.type = chartType;
    if (!isMissingArg(source)) {
      SheetImpl* on = nullptr;
      qsmodel::CellRect rect;
      // The variant type is tested before punkVal is read, as the union holds an interface pointer
      // for these two types only. A range on another sheet is refused.
      if ((source.vt != VT_UNKNOWN && source.vt != VT_DISPATCH) || !rangeTarget(source.punkVal, &on, &rect)
          || on != m_sheet.get())
        return E_INVALIDARG;
      // Only the top left cell of the source counts. The series come from the whole region around
      // it, which may be larger or smaller than the range passed in.
      shape.chart.series = seriesAround(m_sheet.get(), rect.r1, rect.c1, &shape.chart.nextSeriesId);
    }
    const int id = addShape(m_sheet.get(), shape);
    *out = makeShape(m_sheet.get(), id).detach();
    return S_OK;
  }

  HRESULT addWebExtension(BSTR extensionId, BSTR url, int, IQsShape** out) override
  {
    QS_OP_LIVE_OUT("IQsShapes::addWebExtension", out)
    ShapeData shape;
    shape.kind = qsmodel::ShapeKind::WebExtension;
    shape.web.extensionId = fromBstr(extensionId);
    shape.web.url = fromBstr(url);
    // An extension id is required, while the url is stored without a check.
    if (shape.web.extensionId.isEmpty())
      return E_INVALIDARG;
    // The caller has no say in the size; the shape starts at this fixed one.
    shape.width = 360;
    shape.height = 216;
    const int id = addShape(m_sheet.get(), shape);
    *out = makeShape(m_sheet.get(), id).detach();
    return S_OK;
  }

  HostCore* opCore() const { return m_sheet->opCore(); }
  bool opGone() const { return m_sheet->opGone(); }

private:
  // Null until the sheet has a shape list, so callers test it first.
  const SheetShapes* shapes() const { return m_sheet->data()->shapes.get(); }
  QsPtr<SheetImpl> m_sheet;
};

} // namespace

QsPtr<IQsShapes> makeShapes(SheetImpl* sheet)
{
  return QsPtr<IQsShapes>::adopt(new ShapesImpl(sheet));
}

QsPtr<IQsShape> makeShape(SheetImpl* sheet, int shapeId)
{
  return QsPtr<IQsShape>::adopt(new ShapeImpl(sheet, shapeId));
}

} // namespace qshost
