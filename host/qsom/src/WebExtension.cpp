// Web-extension shapes: a shape's model, its web extension with the property store and the
// binding service, its drawing object and anchor, and the shapes a view has selected. Like
// the chart objects, each names its sheet and shape by id and follows the model.
#include "ChartImpl.h"

#include "VariantArgs.h"
#include "model/RefParser.h"
#include "model/SheetGeometry.h"

#include <cmath>

namespace qshost {

using qsmodel::ShapeData;
using qsmodel::WebExtensionData;

namespace {

// A web-extension shape of a sheet.
class WebLink
{
public:
  // The link holds a counted reference to the sheet but only the id of the shape, so it can
  // outlive the shape and must look it up at each use.
  WebLink(SheetImpl* sheet, int shapeId) : m_sheet(QsPtr<SheetImpl>::share(sheet)), m_shapeId(shapeId) {}

  HostCore* core() const { return m_sheet->opCore(); }
  const ShapeData* shape() const
  {
    // The lookup is repeated on each call, so no pointer into the sheet's shape list is kept
    // across edits. The id of a chart or picture answers null, like an id that is no longer there.
    const ShapeData* s = findShape(m_sheet.get(), m_shapeId);
    return s && s->kind == qsmodel::ShapeKind::WebExtension ? s : nullptr;
  }
  // The sheet is asked first, so a sheet that is gone is not searched for the shape.
  bool gone() const { return m_sheet->opGone() || !shape(); }
  // Dereferences the lookup without a test, so callers must have established that gone() is false,
  // as isValid() does.
  const WebExtensionData& web() const { return shape()->web; }
  void edit(const std::function<void(ShapeData&)>& change) const { editShape(m_sheet.get(), m_shapeId, change); }
  SheetImpl* sheet() const { return m_sheet.get(); }
  int shapeId() const { return m_shapeId; }

private:
  QsPtr<SheetImpl> m_sheet;
  int m_shapeId;
};

// Writes the shape's rectangle through one interface and answers the cells under it through the
// other. Both work on the same stored shape, so a position set here is what the next
// getCellPosition reads.
class CellPositionAnchorImpl final : public ComObject<IKShapeAnchor, IKCellPosition>
{
public:
  explicit CellPositionAnchorImpl(WebLink link) : m_link(std::move(link)) {}
  HRESULT setRect(IKDrawingObject*, const RECT& twips, int flags) override
  {
    QS_OP_LIVE("IKShapeAnchor::setRect")
    if (twips.left < 0 || twips.top < 0 || twips.right <= twips.left || twips.bottom <= twips.top)
      return E_INVALIDARG;
    // Twips are twentieths of a point and the model keeps points: left 300 and right 1740 are
    // stored as left 15.0 and width 72.0. The check above leaves only positive sizes.
    m_link.edit([&](ShapeData& s) {
      s.left = twips.left / 20.0;
      s.top = twips.top / 20.0;
      s.width = (twips.right - twips.left) / 20.0;
      s.height = (twips.bottom - twips.top) / 20.0;
      // The flags are stored as given and have no effect on the rectangle here.
      s.web.anchorFlags = flags;
      s.web.anchored = true;
    });
    return S_OK;
  }
  HRESULT getCellPosition(int out[6]) override
  {
    // Tested before the liveness check, so a null array is E_POINTER even when the shape is gone.
    if (!out)
      return E_POINTER;
    QS_OP_LIVE("IKCellPosition::getCellPosition")
    const ShapeData& s = *m_link.shape();
    const qsmodel::SheetData& d = *m_link.sheet()->data();
    const BookLimits* lim = m_link.sheet()->book()->limits();
    // The caller's six slots are filled in this order: sheet index, top row, left column, bottom
    // row, right column, and a constant 0.
    out[0] = m_link.sheet()->index();
    out[1] = qsmodel::rowAtOffset(d, s.top, lim->rowCount);
    out[2] = qsmodel::columnAtOffset(d, s.left, lim->colCount);
    // The end cell is found from the far edge: with top 20 and height 40, the row is looked up at
    // offset 60.
    out[3] = qsmodel::rowAtOffset(d, s.top + s.height, lim->rowCount);
    out[4] = qsmodel::columnAtOffset(d, s.left + s.width, lim->colCount);
    out[5] = 0;
    return S_OK;
  }
  HostCore* opCore() const { return m_link.core(); }
  bool opGone() const { return m_link.gone(); }

private:
  WebLink m_link;
};

class DrawingObjectImpl final : public ComObject<IKDrawingObject>
{
public:
  explicit DrawingObjectImpl(WebLink link) : m_link(std::move(link)) {}
  HRESULT anchor(IKShapeAnchor** out) override
  {
    // Each call makes a new anchor with its own copy of the link, so the anchor still works after
    // this drawing object is released.
    QS_OP_LIVE_OUT("IKDrawingObject::anchor", out)
    *out = new CellPositionAnchorImpl(m_link);
    return S_OK;
  }
  HostCore* opCore() const { return m_link.core(); }
  bool opGone() const { return m_link.gone(); }

private:
  WebLink m_link;
};

// A data source here is plain text: createDataSource turns a range into an address, and setBinding
// stores such a text under a name in the shape.
class BindingServiceImpl final : public ComObject<IKBindingService>
{
public:
  explicit BindingServiceImpl(WebLink link) : m_link(std::move(link)) {}
  HRESULT createDataSource(VARIANT range, VARIANT* value) override
  {
    QS_OP_LIVE_OUT("IKBindingService::createDataSource", value)
    SheetImpl* sheet = nullptr;
    qsmodel::CellRect rect;
    // The type is checked before punkVal is read, because the VARIANT members share storage.
    // VT_DISPATCH can be read the same way since IDispatch derives from IUnknown. The range may
    // lie on another sheet, but must be in the shape's own workbook.
    if ((range.vt != VT_UNKNOWN && range.vt != VT_DISPATCH) || !rangeTarget(range.punkVal, &sheet, &rect)
        || sheet->book() != m_link.sheet()->book())
      return E_INVALIDARG;
    value->vt = VT_BSTR;
    value->bstrVal = toBstr(sheet->data()->name + QLatin1Char('!') + qsmodel::addressOf(rect, false));
    return S_OK;
  }
  HRESULT setBinding(BSTR name, VARIANT value, int) override
  {
    QS_OP_LIVE("IKBindingService::setBinding")
    const QString n = fromBstr(name);
    // No conversion is tried: the value has to be a VT_BSTR already, which is the type
    // createDataSource returns.
    if (n.isEmpty() || value.vt != VT_BSTR)
      return E_INVALIDARG;
    const QString source = fromBstr(value.bstrVal);
    // A shape has room for one binding, so a second call replaces both the name and the source of
    // the first.
    m_link.edit([&](ShapeData& s) {
      s.web.bindingName = n;
      s.web.bindingSource = source;
    });
    return S_OK;
  }
  HostCore* opCore() const { return m_link.core(); }
  bool opGone() const { return m_link.gone(); }

private:
  WebLink m_link;
};

class WebExtensionImpl final : public ComObject<IKWebExtension, IKWebExtensionHost>
{
public:
  explicit WebExtensionImpl(WebLink link) : m_link(std::move(link))
  {
    // The map gets a plain pointer without AddRef, so being listed does not keep this object
    // alive. The cast fixes which of the two interface bases supplies the IUnknown;
    // ShapeModel::webExtension casts back along the same path.
    m_link.sheet()->liveWebExtensions.insert(m_link.shapeId(), static_cast<IKWebExtension*>(this));
  }
  // The entry must go before the object does, or the map would hand out a dead pointer. The sheet
  // is still there, since m_link is destroyed after this body.
  ~WebExtensionImpl() override { m_link.sheet()->liveWebExtensions.remove(m_link.shapeId()); }
  int isValid() override { return !m_link.gone() && m_link.web().valid ? 1 : 0; }
  HRESULT extensionId(BSTR* out) override
  {
    QS_OP_LIVE_OUT("IKWebExtension::extensionId", out)
    *out = toBstr(m_link.web().extensionId);
    return S_OK;
  }
  HRESULT drawingObject(IKDrawingObject** out) override
  {
    QS_OP_LIVE_OUT("IKWebExtension::drawingObject", out)
    *out = new DrawingObjectImpl(m_link);
    return S_OK;
  }
  HRESULT setProperty(BSTR name, BSTR value) override
  {
    QS_OP_LIVE("IKWebExtension::setProperty")
    const QString n = fromBstr(name);
    // Only the name is checked. An empty value is stored like any other, and an existing name gets
    // its value replaced.
    if (n.isEmpty())
      return E_INVALIDARG;
    const QString v = fromBstr(value);
    m_link.edit([&](ShapeData& s) { s.web.properties.insert(n, v); });
    return S_OK;
  }
  HRESULT getProperty(BSTR name, BSTR* value) override
  {
    QS_OP_LIVE_OUT("IKWebExtension::getProperty", value)
    const auto it = m_link.web().properties.constFind(fromBstr(name));
    // S_FALSE tells an unknown name from a property stored with empty text, which answers S_OK.
    if (it == m_link.web().properties.constEnd())
      return S_FALSE;
    *value = toBstr(it.value());
    return S_OK;
  }
  // A shape without a binding service still answers S_OK, so callers have to test the pointer as
  // well as the result.
  HRESULT bindingService(IUnknown** out) override
  {
    QS_OP_LIVE_OUT("IKWebExtensionHost::bindingService", out)
    if (!m_link.web().hasBindingService)
      return S_OK;
    *out = static_cast<IKBindingService*>(new BindingServiceImpl(m_link));
    return S_OK;
  }
  HostCore* opCore() const { return m_link.core(); }
  bool opGone() const { return m_link.gone(); }

private:
  WebLink m_link;
};

// Not reference counted: it belongs to whoever holds the unique_ptr from makeShapeModel.
class ShapeModel final : public AbstractModel
{
public:
  ShapeModel(SheetImpl* sheet, int shapeId) : m_sheet(QsPtr<SheetImpl>::share(sheet)), m_shapeId(shapeId) {}
  bool isFree() override
  {
    const ShapeData* s = shape();
    // A deleted shape or a sheet that is gone counts as free. An existing chart or picture does
    // not.
    return !s || (s->kind == qsmodel::ShapeKind::WebExtension && s->web.modelFree);
  }
  bool isWebExtension() override
  {
    const ShapeData* s = shape();
    return s && s->kind == qsmodel::ShapeKind::WebExtension;
  }
  bool webExtension(IKWebExtension** out) override
  {
    if (!out)
      return false;
    *out = nullptr;
    if (!isWebExtension())
      return false;
    // One wrapper per shape is shared while it lives. A second one would overwrite the map entry,
    // and the first to be destroyed would then remove the entry of the other. AddRef gives the
    // caller its own reference.
    if (IUnknown* live = m_sheet->liveWebExtensions.value(m_shapeId)) {
      live->AddRef();
      *out = static_cast<IKWebExtension*>(live);
      return true;
    }
    *out = new WebExtensionImpl(WebLink(m_sheet.get(), m_shapeId));
    return true;
  }

private:
  const ShapeData* shape() const { return m_sheet->opGone() ? nullptr : findShape(m_sheet.get(), m_shapeId); }
  QsPtr<SheetImpl> m_sheet;
  int m_shapeId;
};

// The list is fixed at construction. A shape deleted later keeps its place, and its model then
// reports isFree().
class ShapeRangeImpl final : public ComObject<IKShapeRange>
{
public:
  ShapeRangeImpl(SheetImpl* sheet, const QVector<int>& shapeIds) : m_sheet(QsPtr<SheetImpl>::share(sheet))
  {
    // Ids without a shape are skipped, so ids 4, 9 and 12 with 9 deleted give a count of 2, and
    // positions need not match those in shapeIds.
    for (int id : shapeIds)
      if (findShape(sheet, id))
        m_models.push_back(makeShapeModel(sheet, id));
  }
  HRESULT count(int* out) override
  {
    QS_OP_OUT("IKShapeRange::count", out)
    *out = int(m_models.size());
    return S_OK;
  }
  // The model is lent, not given: the range owns it, so the caller must not delete it or use it
  // after releasing the range.
  HRESULT itemModel(int index0, AbstractModel** out) override
  {
    QS_OP_OUT("IKShapeRange::itemModel", out)
    if (index0 < 0 || index0 >= int(m_models.size()))
      return DISP_E_BADINDEX;
    *out = m_models[size_t(index0)].get();
    return S_OK;
  }
  HostCore* opCore() const { return m_sheet->opCore(); }

private:
  QsPtr<SheetImpl> m_sheet;
  std::vector<std::unique_ptr<AbstractModel>> m_models;
};

} // namespace

std::unique_ptr<AbstractModel> makeShapeModel(SheetImpl* sheet, int shapeId)
{
  return std::make_unique<ShapeModel>(sheet, shapeId);
}

QsPtr<IKShapeRange> makeShapeRange(SheetImpl* sheet, const QVector<int>& shapeIds)
{
  return QsPtr<IKShapeRange>::adopt(new ShapeRangeImpl(sheet, shapeIds));
}

} // namespace qshost
