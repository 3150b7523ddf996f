// Charts and their elements: title, axes, legend, chart group, series with their points
// and data labels, and the format chain (format, fill, line, colour, text frame, text
// range, font) that every element shares.
#include "ChartImpl.h"

#include "VariantArgs.h"

namespace qshost {

using qsmodel::ChartData;
using qsmodel::ChartElement;
using qsmodel::ChartPath;
using qsmodel::ElementFormat;

namespace {

// The chart a chart object stands for: its sheet and shape.
class ChartLink
{
public:
  // Stores the shape's id, not a pointer to it, and looks the shape up on each use. A deleted
  // chart is therefore noticed instead of being reached through an old address.
  ChartLink(SheetImpl* sheet, int shapeId) : m_sheet(QsPtr<SheetImpl>::share(sheet)), m_shapeId(shapeId) {}

  HostCore* core() const { return m_sheet->opCore(); }
  // The sheet is tested first, so no shape is looked up on a sheet that is gone.
  bool gone() const { return m_sheet->opGone() || !chart(); }
  // Null when the shape no longer exists or is not a chart. The pointer leads into the model, so
  // fetch it again after an edit instead of keeping it.
  const ChartData* chart() const
  {
    const qsmodel::ShapeData* s = findShape(m_sheet.get(), m_shapeId);
    return s && s->kind == qsmodel::ShapeKind::Chart ? &s->chart : nullptr;
  }
  // The path by which the chart objects here change the model. The callback must work on the
  // ChartData it is handed and find series or elements inside it, not through references taken
  // earlier.
  void edit(const std::function<void(ChartData&)>& change) const
  {
    editShape(m_sheet.get(), m_shapeId, [&](qsmodel::ShapeData& s) { change(s.chart); });
  }

private:
  QsPtr<SheetImpl> m_sheet;
  int m_shapeId;
};

// Base of the chart objects. They hold a link and at most a path, an id or a similar key, but no
// chart data. Each call reads the model, so two objects for the same part show the same state.
template <class Interface>
class ChartObject : public ComObject<Interface>
{
public:
  explicit ChartObject(ChartLink link) : m_link(std::move(link)) {}
  HostCore* opCore() const { return m_link.core(); }
  // The order matters: partGone overrides read the chart, which exists only once the link is known
  // not to be gone.
  bool opGone() const { return m_link.gone() || partGone(); }

protected:
  // A part of the chart that can leave it on its own (a series).
  virtual bool partGone() const { return false; }
  // Dereferences without a test, so it may be used only while the link is not gone.
  const ChartData& chart() const { return *m_link.chart(); }

  ChartLink m_link;
};

// An object of one element's look.
template <class Interface>
class ElementObject : public ChartObject<Interface>
{
public:
  // The path names the element, with a series id and a point index where needed, and is handed
  // unchanged to the objects further down the format chain.
  ElementObject(ChartLink link, ChartPath path) : ChartObject<Interface>(std::move(link)), m_path(path) {}

protected:
  // An element object is gone as soon as its path no longer leads to an element, even though the
  // chart itself is still there.
  bool partGone() const override { return !qsmodel::readElement(this->chart(), m_path); }
  // Returns a copy, so changing it does not reach the chart. Use editFormat for that.
  ElementFormat format() const { return *qsmodel::readElement(this->chart(), m_path); }
  // Looks the element up again inside the edit and does nothing if it is not found.
  void editFormat(const std::function<void(ElementFormat&)>& change) const
  {
    const ChartPath path = m_path;
    this->m_link.edit([&](ChartData& c) {
      if (ElementFormat* f = qsmodel::editElement(c, path))
        change(*f);
    });
  }

  ChartPath m_path;
};

// Tells which of an element's three colours a colour object works on, so that one class serves
// fill, line and text.
enum class ColourSlot
{
  Fill,
  Line,
  Text,
};

class ColorFormatImpl final : public ElementObject<IQsColorFormat>
{
public:
  ColorFormatImpl(ChartLink link, ChartPath path, ColourSlot slot) : ElementObject(std::move(link), path), m_slot(slot) {}
  HRESULT setRGB(quint32 colour) override
  {
    QS_OP_LIVE("IQsColorFormat::setRGB")
    const ColourSlot slot = m_slot;
    // Fill and line colours are optional, and setting one also marks it as present. The text
    // colour is a plain value in the font.
    editFormat([slot, colour](ElementFormat& f) {
      switch (slot) {
      case ColourSlot::Fill: f.fill = colour; break;
      case ColourSlot::Line: f.line = colour; break;
      case ColourSlot::Text: f.font.color = colour; break;
      }
    });
    return S_OK;
  }
  HRESULT getRGB(quint32* out) override
  {
    QS_OP_LIVE_OUT("IQsColorFormat::getRGB", out)
    const ElementFormat f = format();
    switch (m_slot) {
    // An unset fill or line reads as 0, which is also what black reads as.
    case ColourSlot::Fill: *out = f.fill.value_or(0); break;
    case ColourSlot::Line: *out = f.line.value_or(0); break;
    case ColourSlot::Text: *out = f.font.color; break;
    }
    return S_OK;
  }

private:
  ColourSlot m_slot;
};

// The slot comes from the object that created this one: ChartFormatImpl passes the element's own
// fill, and Font2Impl passes the text. Setting the fore colour of a font's fill therefore changes
// the font colour and leaves the element's fill alone.
class FillFormatImpl final : public ElementObject<IQsFillFormat>
{
public:
  FillFormatImpl(ChartLink link, ChartPath path, ColourSlot slot) : ElementObject(std::move(link), path), m_slot(slot) {}
  HRESULT getForeColor(IQsColorFormat** out) override
  {
    QS_OP_LIVE_OUT("IQsFillFormat::getForeColor", out)
    *out = new ColorFormatImpl(m_link, m_path, m_slot);
    return S_OK;
  }

private:
  ColourSlot m_slot;
};

// Colour and visibility are separate settings: setting a colour does not show a hidden line, and
// hiding a line keeps its colour.
class LineFormatImpl final : public ElementObject<IQsLineFormat>
{
public:
  using ElementObject::ElementObject;
  HRESULT getForeColor(IQsColorFormat** out) override
  {
    QS_OP_LIVE_OUT("IQsLineFormat::getForeColor", out)
    *out = new ColorFormatImpl(m_link, m_path, ColourSlot::Line);
    return S_OK;
  }
  HRESULT setVisible(int visible) override
  {
    QS_OP_LIVE("IQsLineFormat::setVisible")
    editFormat([visible](ElementFormat& f) { f.lineVisible = visible != 0; });
    return S_OK;
  }
  HRESULT getVisible(int* out) override
  {
    // True is given as -1, the automation convention, while the setter takes any nonzero value as
    // true. The other on/off getters of the chart objects do the same.
    QS_OP_LIVE_OUT("IQsLineFormat::getVisible", out)
    *out = format().lineVisible ? -1 : 0;
    return S_OK;
  }
};

// Works on the font inside the element's format, so the setters leave fill and line as they are.
class Font2Impl final : public ElementObject<IQsFont2>
{
public:
  using ElementObject::ElementObject;
  HRESULT setName(BSTR name) override
  {
    QS_OP_LIVE("IQsFont2::setName")
    const QString n = fromBstr(name);
    // An empty name is refused before the edit, so the old font name stays.
    if (n.isEmpty())
      return E_INVALIDARG;
    editFormat([n](ElementFormat& f) { f.font.name = n; });
    return S_OK;
  }
  HRESULT getName(BSTR* out) override
  {
    QS_OP_LIVE_OUT("IQsFont2::getName", out)
    *out = toBstr(format().font.name);
    return S_OK;
  }
  HRESULT setNameFarEast(BSTR name) override
  {
    QS_OP_LIVE("IQsFont2::setNameFarEast")
    const QString n = fromBstr(name);
    if (n.isEmpty())
      return E_INVALIDARG;
    // The Far East name is a field of its own, and setting it leaves the main font name unchanged.
    editFormat([n](ElementFormat& f) { f.font.farEastName = n; });
    return S_OK;
  }
  HRESULT getNameFarEast(BSTR* out) override
  {
    QS_OP_LIVE_OUT("IQsFont2::getNameFarEast", out)
    *out = toBstr(format().font.farEastName);
    return S_OK;
  }
  HRESULT setBold(int bold) override
  {
    QS_OP_LIVE("IQsFont2::setBold")
    editFormat([bold](ElementFormat& f) { f.font.bold = bold != 0; });
    return S_OK;
  }
  HRESULT getBold(int* out) override
  {
    QS_OP_LIVE_OUT("IQsFont2::getBold", out)
    *out = format().font.bold ? -1 : 0;
    return S_OK;
  }
  HRESULT setSize(float size) override
  {
    // The test is written as a negated comparison so that NaN is refused along with zero and
    // negative sizes. 409 itself is accepted.
    QS_OP_LIVE("IQsFont2::setSize")
    if (!(size > 0) || size > 409)
      return E_INVALIDARG;
    editFormat([size](ElementFormat& f) { f.font.size = size; });
    return S_OK;
  }
  HRESULT getSize(float* out) override
  {
    QS_OP_LIVE_OUT("IQsFont2::getSize", out)
    *out = format().font.size;
    return S_OK;
  }
  HRESULT getFill(IQsFillFormat** out) override
  {
    QS_OP_LIVE_OUT("IQsFont2::getFill", out)
    *out = new FillFormatImpl(m_link, m_path, ColourSlot::Text);
    return S_OK;
  }
};

// Text range and text frame hold no state beyond link and path. They only provide the steps from a
// format to its font.
class TextRangeImpl final : public ElementObject<IQsTextRange>
{
public:
  using ElementObject::ElementObject;
  HRESULT getFont(IQsFont2** out) override
  {
    QS_OP_LIVE_OUT("IQsTextRange::getFont", out)
    *out = new Font2Impl(m_link, m_path);
    return S_OK;
  }
};

class TextFrameImpl final : public ElementObject<IQsTextFrame>
{
public:
  using ElementObject::ElementObject;
  HRESULT getTextRange(IQsTextRange** out) override
  {
    QS_OP_LIVE_OUT("IQsTextFrame::getTextRange", out)
    *out = new TextRangeImpl(m_link, m_path);
    return S_OK;
  }
};

// Top of the format chain. Fill, line and text frame all get the same path, so whatever is set
// through them ends in the same ElementFormat.
class ChartFormatImpl final : public ElementObject<IQsChartFormat>
{
public:
  using ElementObject::ElementObject;
  HRESULT getFill(IQsFillFormat** out) override
  {
    QS_OP_LIVE_OUT("IQsChartFormat::getFill", out)
    *out = new FillFormatImpl(m_link, m_path, ColourSlot::Fill);
    return S_OK;
  }
  HRESULT getLine(IQsLineFormat** out) override
  {
    QS_OP_LIVE_OUT("IQsChartFormat::getLine", out)
    *out = new LineFormatImpl(m_link, m_path);
    return S_OK;
  }
  HRESULT getTextFrame(IQsTextFrame** out) override
  {
    QS_OP_LIVE_OUT("IQsChartFormat::getTextFrame", out)
    *out = new TextFrameImpl(m_link, m_path);
    return S_OK;
  }
};

// Makes a new object on each call. This is harmless because format objects carry no state of their
// own.
HRESULT formatOut(const ChartLink& link, ChartPath path, IQsChartFormat** out)
{
  *out = new ChartFormatImpl(link, path);
  return S_OK;
}

// The title's text is stored apart from the flag that shows it, so setting the text does not
// switch the title on.
class ChartTitleImpl final : public ChartObject<IQsChartTitle>
{
public:
  using ChartObject::ChartObject;
  HRESULT setText(BSTR text) override
  {
    QS_OP_LIVE("IQsChartTitle::setText")
    const QString t = fromBstr(text);
    m_link.edit([t](ChartData& c) { c.title = t; });
    return S_OK;
  }
  HRESULT getText(BSTR* out) override
  {
    QS_OP_LIVE_OUT("IQsChartTitle::getText", out)
    *out = toBstr(chart().title);
    return S_OK;
  }
  HRESULT getFormat(IQsChartFormat** out) override
  {
    QS_OP_LIVE_OUT("IQsChartTitle::getFormat", out)
    return formatOut(m_link, {ChartElement::Title}, out);
  }
};

// The labels' look belongs to the path's element, but their number format is stored with the axis.
// The number format methods therefore map the element to an axis index first, while getFormat
// passes the path on.
class TickLabelsImpl final : public ElementObject<IQsTickLabels>
{
public:
  using ElementObject::ElementObject;
  HRESULT setNumberFormat(BSTR format) override
  {
    QS_OP_LIVE("IQsTickLabels::setNumberFormat")
    const int axis = axisIndex();
    // A negative index means the labels belong to no axis, and the call stops before the index
    // reaches the axes array.
    if (axis < 0)
      return E_NOTIMPL;
    const QString f = fromBstr(format);
    m_link.edit([axis, f](ChartData& c) { c.axes[size_t(axis)].numberFormat = f; });
    return S_OK;
  }
  HRESULT getNumberFormat(BSTR* out) override
  {
    QS_OP_LIVE_OUT("IQsTickLabels::getNumberFormat", out)
    const int axis = axisIndex();
    if (axis < 0)
      return E_NOTIMPL;
    *out = toBstr(chart().axes[size_t(axis)].numberFormat);
    return S_OK;
  }
  HRESULT getFormat(IQsChartFormat** out) override
  {
    QS_OP_LIVE_OUT("IQsTickLabels::getFormat", out)
    return formatOut(m_link, m_path, out);
  }

private:
  // The radar's category labels carry no number format.
  int axisIndex() const
  {
    // These indexes must agree with AxisImpl, which uses 0 for the category axis and 1 for the
    // value axis when it creates tick labels.
    switch (m_path.element) {
    case ChartElement::CategoryAxis: return 0;
    case ChartElement::ValueAxis: return 1;
    default: return -1;
    }
  }
};

class AxisImpl final : public ChartObject<IQsAxis>
{
public:
  // The index is used on the axes array without a check, so it must be 0 or 1. getAxes ensures
  // this by accepting only the types 1 and 2 and subtracting one.
  AxisImpl(ChartLink link, int axis) : ChartObject(std::move(link)), m_axis(axis) {}
  HRESULT setTickLabelPosition(int position) override
  {
    // Only these four values are stored; anything else is refused and the axis keeps its position.
    QS_OP_LIVE("IQsAxis::setTickLabelPosition")
    if (position != -4134 && position != 4 && position != -4127 && position != -4142)
      return E_INVALIDARG;
    const int axis = m_axis;
    m_link.edit([axis, position](ChartData& c) { c.axes[size_t(axis)].tickLabelPosition = position; });
    return S_OK;
  }
  HRESULT getTickLabelPosition(int* out) override
  {
    QS_OP_LIVE_OUT("IQsAxis::getTickLabelPosition", out)
    *out = chart().axes[size_t(m_axis)].tickLabelPosition;
    return S_OK;
  }
  HRESULT getTickLabels(IQsTickLabels** out) override
  {
    QS_OP_LIVE_OUT("IQsAxis::getTickLabels", out)
    *out = new TickLabelsImpl(m_link, {m_axis == 0 ? ChartElement::CategoryAxis : ChartElement::ValueAxis});
    return S_OK;
  }

protected:
  // Whether an axis exists depends on the chart type at the time of the call. An axis object kept
  // by a caller is gone after a change to a type without axes and works again after a change back.
  bool partGone() const override { return !qsmodel::chartHasAxes(chart().type); }

private:
  int m_axis; // 0 category, 1 value
};

class LegendImpl final : public ChartObject<IQsLegend>
{
public:
  using ChartObject::ChartObject;
  HRESULT getFormat(IQsChartFormat** out) override
  {
    QS_OP_LIVE_OUT("IQsLegend::getFormat", out)
    return formatOut(m_link, {ChartElement::Legend}, out);
  }
};

// Settings of the chart's one group, stored in the chart itself. Gap width and overlap can be set
// under any chart type, while hole size and radar labels are tied to a type.
class ChartGroupImpl final : public ChartObject<IQsChartGroup>
{
public:
  using ChartObject::ChartObject;
  HRESULT setGapWidth(int width) override
  {
    // Both ends are allowed, so 0 and 500 are stored as given.
    QS_OP_LIVE("IQsChartGroup::setGapWidth")
    if (width < 0 || width > 500)
      return E_INVALIDARG;
    m_link.edit([width](ChartData& c) { c.group.gapWidth = width; });
    return S_OK;
  }
  HRESULT getGapWidth(int* out) override
  {
    QS_OP_LIVE_OUT("IQsChartGroup::getGapWidth", out)
    *out = chart().group.gapWidth;
    return S_OK;
  }
  HRESULT setOverlap(int overlap) override
  {
    // Negative values are valid here, unlike for the gap width: the range runs from -100 to 100
    // inclusive.
    QS_OP_LIVE("IQsChartGroup::setOverlap")
    if (overlap < -100 || overlap > 100)
      return E_INVALIDARG;
    m_link.edit([overlap](ChartData& c) { c.group.overlap = overlap; });
    return S_OK;
  }
  HRESULT getOverlap(int* out) override
  {
    QS_OP_LIVE_OUT("IQsChartGroup::getOverlap", out)
    *out = chart().group.overlap;
    return S_OK;
  }
  HRESULT setDoughnutHoleSize(int size) override
  {
    // The chart type is tested before the size, so a chart of another type gives E_FAIL whatever
    // size is passed. Sizes from 10 to 90 are accepted.
    QS_OP_LIVE("IQsChartGroup::setDoughnutHoleSize")
    if (chart().type != -4120)
      return E_FAIL;
    if (size < 10 || size > 90)
      return E_INVALIDARG;
    m_link.edit([size](ChartData& c) { c.group.holeSize = size; });
    return S_OK;
  }
  // Unlike the setter, this does not look at the chart type and returns the stored size.
  HRESULT getDoughnutHoleSize(int* out) override
  {
    QS_OP_LIVE_OUT("IQsChartGroup::getDoughnutHoleSize", out)
    *out = chart().group.holeSize;
    return S_OK;
  }
  // The type is tested when the labels are requested. After that the returned object depends on
  // whether its RadarLabels element can still be read.
  HRESULT getRadarAxisLabels(IQsTickLabels** out) override
  {
    QS_OP_LIVE_OUT("IQsChartGroup::getRadarAxisLabels", out)
    if (chart().type != -4151)
      return E_FAIL;
    *out = new TickLabelsImpl(m_link, {ChartElement::RadarLabels});
    return S_OK;
  }
};

// A chart has exactly one group here, so the count is fixed and the only valid index is 1.
class ChartGroupsImpl final : public ChartObject<IQsChartGroups>
{
public:
  using ChartObject::ChartObject;
  HRESULT count(long* out) override
  {
    QS_OP_LIVE_OUT("IQsChartGroups::count", out)
    *out = 1;
    return S_OK;
  }
  HRESULT item(VARIANT index, IQsChartGroup** out) override
  {
    QS_OP_LIVE_OUT("IQsChartGroups::item", out)
    int i = 0;
    // An index that cannot be read as an integer is a type mismatch; a readable one other than 1
    // is a bad index. The series and point collections draw the same line.
    if (!intArg(index, &i))
      return DISP_E_TYPEMISMATCH;
    if (i != 1)
      return DISP_E_BADINDEX;
    *out = new ChartGroupImpl(m_link);
    return S_OK;
  }
};

// Objects of one series: it leaves the chart on its own when deleted.
template <class Interface>
class SeriesObject : public ChartObject<Interface>
{
public:
  // Keeps the series' id, not its position. Deleting an earlier series shifts positions, but this
  // object still finds its own series.
  SeriesObject(ChartLink link, int seriesId) : ChartObject<Interface>(std::move(link)), m_seriesId(seriesId) {}

protected:
  bool partGone() const override { return !qsmodel::findSeries(this->chart(), m_seriesId); }
  // Returns a reference into the model without testing the lookup, so it needs partGone to be
  // false and must not be kept across an edit.
  const qsmodel::SeriesData& series() const { return *qsmodel::findSeries(this->chart(), m_seriesId); }
  // Finds the series by id inside the edit and leaves the chart unchanged if it is no longer
  // there.
  void editSeries(const std::function<void(qsmodel::SeriesData&)>& change) const
  {
    const int id = m_seriesId;
    this->m_link.edit([&](ChartData& c) {
      if (qsmodel::SeriesData* s = qsmodel::findSeries(c, id))
        change(*s);
    });
  }

  int m_seriesId;
};

// The show flags are separate from the labels' shown flag, which setHasDataLabels controls. They
// can be set while labels are off, and setting them does not turn labels on.
class DataLabelsImpl final : public SeriesObject<IQsDataLabels>
{
public:
  using SeriesObject::SeriesObject;
  HRESULT setShowValue(int on) override
  {
    QS_OP_LIVE("IQsDataLabels::setShowValue")
    editSeries([on](qsmodel::SeriesData& s) { s.labels.showValue = on != 0; });
    return S_OK;
  }
  HRESULT setShowPercentage(int on) override
  {
    QS_OP_LIVE("IQsDataLabels::setShowPercentage")
    editSeries([on](qsmodel::SeriesData& s) { s.labels.showPercentage = on != 0; });
    return S_OK;
  }
  HRESULT setShowCategoryName(int on) override
  {
    QS_OP_LIVE("IQsDataLabels::setShowCategoryName")
    editSeries([on](qsmodel::SeriesData& s) { s.labels.showCategoryName = on != 0; });
    return S_OK;
  }
  HRESULT setShowLegendKey(int on) override
  {
    QS_OP_LIVE("IQsDataLabels::setShowLegendKey")
    editSeries([on](qsmodel::SeriesData& s) { s.labels.showLegendKey = on != 0; });
    return S_OK;
  }
  HRESULT setSeparator(BSTR separator) override
  {
    QS_OP_LIVE("IQsDataLabels::setSeparator")
    const QString text = fromBstr(separator);
    editSeries([text](qsmodel::SeriesData& s) { s.labels.separator = text; });
    return S_OK;
  }
  HRESULT getFormat(IQsChartFormat** out) override
  {
    // The series id in the path limits the format to this series' labels.
    QS_OP_LIVE_OUT("IQsDataLabels::getFormat", out)
    return formatOut(m_link, {ChartElement::DataLabels, m_seriesId}, out);
  }
};

// Passes its own path on, so what is set through its format applies to this one point and not to
// the whole series.
class PointImpl final : public ElementObject<IQsPoint>
{
public:
  using ElementObject::ElementObject;
  HRESULT getFormat(IQsChartFormat** out) override
  {
    QS_OP_LIVE_OUT("IQsPoint::getFormat", out)
    return formatOut(m_link, m_path, out);
  }
};

// The number of points follows the series' values; the category texts are not counted.
class PointsImpl final : public SeriesObject<IQsPoints>
{
public:
  using SeriesObject::SeriesObject;
  HRESULT count(long* out) override
  {
    QS_OP_LIVE_OUT("IQsPoints::count", out)
    *out = series().values.size();
    return S_OK;
  }
  HRESULT item(VARIANT index, IQsPoint** out) override
  {
    QS_OP_LIVE_OUT("IQsPoints::item", out)
    int i = 0;
    if (!intArg(index, &i))
      return DISP_E_TYPEMISMATCH;
    // Callers count from 1, while the path and the stored point formats count from 0, so item 3
    // leads to point index 2.
    if (i < 1 || i > series().values.size())
      return DISP_E_BADINDEX;
    *out = new PointImpl(m_link, {ChartElement::Point, m_seriesId, i - 1});
    return S_OK;
  }
};

// A formula argument as text: VT_BSTR, or VT_EMPTY for none.
bool formulaArg(const VARIANT& v, QString* out)
{
  // VT_EMPTY gives an empty text and counts as a valid argument; whether that is acceptable is
  // left to the parser the caller runs next. Other types except VT_BSTR are refused.
  if (v.vt == VT_EMPTY) {
    out->clear();
    return true;
  }
  if (v.vt != VT_BSTR)
    return false;
  *out = fromBstr(v.bstrVal);
  return true;
}

// Builds a one-dimensional array of variants, with put turning each value into one. An empty list
// succeeds without writing to out, so no array is made for it.
template <class T, class Put>
HRESULT arrayOut(const QVector<T>& values, Put put, VARIANT* out)
{
  if (values.isEmpty())
    return S_OK;
  // The second field is the lower bound. Three values therefore get the indexes 1 to 3, which is
  // why the loop adds one.
  SAFEARRAYBOUND bound{ULONG(values.size()), 1};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
  if (!array)
    return E_OUTOFMEMORY;
  for (int i = 0; i < values.size(); ++i) {
    Variant element = put(values[i]);
    const LONG index = i + 1;
    // SafeArrayPutElement stores a copy of the variant, including its string, so the local element
    // can be released at the end of each turn.
    SafeArrayPutElement(array, &index, element.ptr());
  }
  // From here the array belongs to the variant, and clearing the variant destroys it.
  out->vt = VT_ARRAY | VT_VARIANT;
  out->parray = array;
  return S_OK;
}

class SeriesImpl final : public SeriesObject<IQsSeries>
{
public:
  using SeriesObject::SeriesObject;
  HRESULT deleteSeries() override
  {
    QS_OP_LIVE("IQsSeries::deleteSeries")
    const int id = m_seriesId;
    // Removes the series by its id. This object and any points or labels objects of the same
    // series count as gone from then on.
    m_link.edit([id](ChartData& c) {
      c.series.erase(std::remove_if(c.series.begin(), c.series.end(), [id](const qsmodel::SeriesData& s) { return s.id == id; }),
                     c.series.end());
    });
    return S_OK;
  }
  HRESULT setName(BSTR formula) override
  {
    QS_OP_LIVE("IQsSeries::setName")
    QString name;
    // Parses into a local first, so a formula that cannot be read leaves the old name in place.
    if (!qsmodel::parseNameFormula(fromBstr(formula), &name))
      return E_INVALIDARG;
    editSeries([name](qsmodel::SeriesData& s) { s.name = name; });
    return S_OK;
  }
  HRESULT getName(BSTR* out) override
  {
    QS_OP_LIVE_OUT("IQsSeries::getName", out)
    *out = toBstr(series().name);
    return S_OK;
  }
  HRESULT setXValues(VARIANT formula) override
  {
    QS_OP_LIVE("IQsSeries::setXValues")
    QString text;
    QStringList values;
    // Both the argument type and the parsing must succeed before the chart is touched; a failure
    // of either leaves the old categories.
    if (!formulaArg(formula, &text) || !qsmodel::parseTextArrayFormula(text, &values))
      return E_INVALIDARG;
    editSeries([values](qsmodel::SeriesData& s) { s.xValues = values; });
    return S_OK;
  }
  HRESULT getXValues(VARIANT* out) override
  {
    QS_OP_LIVE_OUT("IQsSeries::getXValues", out)
    return arrayOut(series().xValues.toVector(), [](const QString& v) { return Variant::fromString(v); }, out);
  }
  HRESULT setValues(VARIANT formula) override
  {
    QS_OP_LIVE("IQsSeries::setValues")
    QString text;
    QVector<double> values;
    if (!formulaArg(formula, &text) || !qsmodel::parseNumberArrayFormula(text, &values))
      return E_INVALIDARG;
    // When five values are replaced by three, the formats under keys 3 and 4 are erased. Without
    // this, a later return to five values would bring the old formats back. The category texts are
    // not adjusted.
    editSeries([values](qsmodel::SeriesData& s) {
      s.values = values;
      // Points past the new end are gone.
      for (auto it = s.points.begin(); it != s.points.end();)
        it = it.key() >= values.size() ? s.points.erase(it) : std::next(it);
    });
    return S_OK;
  }
  HRESULT getValues(VARIANT* out) override
  {
    QS_OP_LIVE_OUT("IQsSeries::getValues", out)
    return arrayOut(series().values, [](double v) { return Variant::fromDouble(v); }, out);
  }
  HRESULT getFormat(IQsChartFormat** out) override
  {
    QS_OP_LIVE_OUT("IQsSeries::getFormat", out)
    return formatOut(m_link, {ChartElement::Series, m_seriesId}, out);
  }
  HRESULT getPoints(IQsPoints** out) override
  {
    QS_OP_LIVE_OUT("IQsSeries::getPoints", out)
    *out = new PointsImpl(m_link, m_seriesId);
    return S_OK;
  }
  // Only switches the shown flag. The separator and the show flags are kept, so turning labels off
  // and on again restores them.
  HRESULT setHasDataLabels(int on) override
  {
    QS_OP_LIVE("IQsSeries::setHasDataLabels")
    editSeries([on](qsmodel::SeriesData& s) { s.labels.shown = on != 0; });
    return S_OK;
  }
  HRESULT getDataLabels(IQsDataLabels** out) override
  {
    QS_OP_LIVE_OUT("IQsSeries::getDataLabels", out)
    *out = new DataLabelsImpl(m_link, m_seriesId);
    return S_OK;
  }
};

// Turns positions, which change as series are deleted, into objects bound to a series id.
class SeriesCollectionImpl final : public ChartObject<IQsSeriesCollection>
{
public:
  using ChartObject::ChartObject;
  HRESULT count(long* out) override
  {
    QS_OP_LIVE_OUT("IQsSeriesCollection::count", out)
    *out = chart().series.size();
    return S_OK;
  }
  HRESULT item(VARIANT index, IQsSeries** out) override
  {
    QS_OP_LIVE_OUT("IQsSeriesCollection::item", out)
    int i = 0;
    if (!intArg(index, &i))
      return DISP_E_TYPEMISMATCH;
    // Positions run from 1 to the current count, so an empty chart refuses every index.
    if (i < 1 || i > chart().series.size())
      return DISP_E_BADINDEX;
    *out = new SeriesImpl(m_link, chart().series[i - 1].id);
    return S_OK;
  }
  HRESULT newSeries(IQsSeries** out) override
  {
    QS_OP_LIVE_OUT("IQsSeriesCollection::newSeries", out)
    int id = 0;
    // The id is captured by reference and read after the edit, which relies on the callback having
    // run by the time edit returns.
    m_link.edit([&id](ChartData& c) {
      qsmodel::SeriesData s;
      // The new series takes the counter's old value and the counter moves on: with the counter at
      // 4, the series gets id 4 and the next one 5. Since deletion does not lower the counter, an
      // old object cannot pick up a new series.
      s.id = id = c.nextSeriesId++;
      c.series.append(s);
    });
    *out = new SeriesImpl(m_link, id);
    return S_OK;
  }
};

// The chart's root object, from which the others are reached. They get a copy of its link, so they
// do not depend on this object staying alive.
class ChartImpl final : public ChartObject<IQsChart>
{
public:
  using ChartObject::ChartObject;
  HRESULT getChartType(int* out) override
  {
    QS_OP_LIVE_OUT("IQsChart::getChartType", out)
    *out = chart().type;
    return S_OK;
  }
  HRESULT setChartType(int type) override
  {
    QS_OP_LIVE("IQsChart::setChartType")
    if (!qsmodel::isChartType(type))
      return E_INVALIDARG;
    // Only the type changes. Series, title, axis settings and group settings stay, so they are
    // still there if the type is changed back.
    m_link.edit([type](ChartData& c) { c.type = type; });
    return S_OK;
  }
  HRESULT setHasTitle(int on) override
  {
    // Switching the title off keeps its text, which returns when the title is switched on again.
    QS_OP_LIVE("IQsChart::setHasTitle")
    m_link.edit([on](ChartData& c) { c.hasTitle = on != 0; });
    return S_OK;
  }
  HRESULT getHasTitle(int* out) override
  {
    QS_OP_LIVE_OUT("IQsChart::getHasTitle", out)
    *out = chart().hasTitle ? -1 : 0;
    return S_OK;
  }
  HRESULT getChartTitle(IQsChartTitle** out) override
  {
    QS_OP_LIVE_OUT("IQsChart::getChartTitle", out)
    *out = new ChartTitleImpl(m_link);
    return S_OK;
  }
  // This and getNewSeriesCollection share one helper and give the same kind of collection.
  HRESULT getSeriesCollection(VARIANT index, IQsSeriesCollection** out) override
  {
    QS_OP_LIVE_OUT("IQsChart::getSeriesCollection", out)
    return seriesCollection(index, out);
  }
  HRESULT getNewSeriesCollection(VARIANT index, IQsSeriesCollection** out) override
  {
    QS_OP_LIVE_OUT("IQsChart::getNewSeriesCollection", out)
    return seriesCollection(index, out);
  }
  HRESULT getAxes(VARIANT type, VARIANT group, IQsAxis** out) override
  {
    QS_OP_LIVE_OUT("IQsChart::getAxes", out)
    int axisType = 0;
    int groupIndex = 1;
    // The type must be 1 or 2. The group may be omitted, but if given it must be 1. Bad arguments
    // give E_INVALIDARG, while a chart type without axes gives E_FAIL.
    if (!intArg(type, &axisType) || (axisType != 1 && axisType != 2)
        || (!isMissingArg(group) && (!intArg(group, &groupIndex) || groupIndex != 1)))
      return E_INVALIDARG;
    if (!qsmodel::chartHasAxes(chart().type))
      return E_FAIL;
    *out = new AxisImpl(m_link, axisType - 1);
    return S_OK;
  }
  HRESULT setHasLegend(int on) override
  {
    QS_OP_LIVE("IQsChart::setHasLegend")
    m_link.edit([on](ChartData& c) { c.hasLegend = on != 0; });
    return S_OK;
  }
  HRESULT getHasLegend(int* out) override
  {
    QS_OP_LIVE_OUT("IQsChart::getHasLegend", out)
    *out = chart().hasLegend ? -1 : 0;
    return S_OK;
  }
  HRESULT getLegend(IQsLegend** out) override
  {
    QS_OP_LIVE_OUT("IQsChart::getLegend", out)
    *out = new LegendImpl(m_link);
    return S_OK;
  }
  HRESULT getChartGroups(IQsChartGroups** out) override
  {
    QS_OP_LIVE_OUT("IQsChart::getChartGroups", out)
    *out = new ChartGroupsImpl(m_link);
    return S_OK;
  }
  HRESULT setRotation(int degrees) override
  {
    // 0 and 360 are both accepted and stored as given, not folded into one value.
    QS_OP_LIVE("IQsChart::setRotation")
    if (degrees < 0 || degrees > 360)
      return E_INVALIDARG;
    m_link.edit([degrees](ChartData& c) { c.rotation = degrees; });
    return S_OK;
  }
  HRESULT getRotation(int* out) override
  {
    QS_OP_LIVE_OUT("IQsChart::getRotation", out)
    *out = chart().rotation;
    return S_OK;
  }
  // Works on a chart that is gone as well, since reporting that is its purpose. The link's
  // reference to the sheet keeps the test possible.
  int isDisposed() override { return opGone() ? 1 : 0; }

private:
  HRESULT seriesCollection(const VARIANT& index, IQsSeriesCollection** out)
  {
    // Only the whole collection can be requested: passing an index is refused, and single series
    // come from the collection's item.
    if (!isMissingArg(index))
      return E_INVALIDARG;
    *out = new SeriesCollectionImpl(m_link);
    return S_OK;
  }
};

} // namespace

// The shape is not checked here. If the id does not lead to a chart, the object is still created
// but counts as gone from the start.
QsPtr<IQsChart> makeChart(SheetImpl* sheet, int shapeId)
{
  return QsPtr<IQsChart>::adopt(new ChartImpl(ChartLink(sheet, shapeId)));
}

} // namespace qshost
