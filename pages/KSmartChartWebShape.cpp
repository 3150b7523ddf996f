/*
 * Creates chart web shapes on the active sheet and tracks which one is selected in each main
 * window. Insertion goes from address to shape to model, then stores the chart data and a new id
 * in the shape and binds it to the selected range. Tracking reads the current window's selection,
 * and refreshCurrentShape compares it with the recorded pointer to decide whether there is a
 * change to tell. Web extensions are returned with a reference that the caller must take over.
 */
#include "pages/KSmartChartWebShape.h"

#include "frame/HostDocumentQueries.h"
#include "frame/KTavioConfig.h"
#include "pages/KxQsRangeAntLine.h"
#include "pages/SmartchartPageUrls.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IKApplication.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsShapes.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <QCoreApplication>
#include <QUuid>

#include <algorithm>

namespace {

const QString kExtensionId = QStringLiteral("smartchart");

// The model of a shape or of a selected drawing object, borrowed.
IKWebExtension* validWebExtension(AbstractModel* model)
{
  if (!model || model->isFree())
    return nullptr;
  QsPtr<IKWebExtension> web;
  if (!model->webExtension(web.put()) || !web || !web->isValid())
    return nullptr;
  // detach gives up the holder's reference without releasing it; from here the caller owns it.
  return web.detach();
}

} // namespace

KSmartChartWebShape& KSmartChartWebShape::instance()
{
  static KSmartChartWebShape shape;
  // A second static runs the refresh once, after the object is fully built. Nothing can be
  // connected yet, so this only records the shape.
  static const bool refreshed = (shape.refreshCurrentShape(), true);
  Q_UNUSED(refreshed)
  return shape;
}

KSmartChartWebShape::~KSmartChartWebShape()
{
  delete m_rangeAntLine.data();
}

QString chartWebShapeAddress(bool showConclusion)
{
  QString address = tavio::chartUrl();
  if (address.isEmpty())
    address = tavio::webShapePageUrl();
  if (address.isEmpty())
    return QString();
  return address + QStringLiteral("?showConclusion=") + (showConclusion ? QLatin1String("true") : QLatin1String("false"));
}

IKWebExtension* KSmartChartWebShape::insertChartShape(const QString& chartData, bool showConclusion)
{
  const QString address = chartWebShapeAddress(showConclusion);
  if (address.isEmpty())
    return nullptr;
  IKWebExtension* web = createWebExtensionShape(kExtensionId, address);
  setWebShapeProperty(web, QStringLiteral("smartChartData"), chartData);
  setWebShapeProperty(web, QStringLiteral("smartchartID"), QUuid::createUuid().toString());
  // A failed binding does not undo the insertion: the shape is still returned, only without a data
  // source.
  if (web)
    setShapeDataSource(web);
  return web;
}

IKWebExtension* createWebExtensionShape(const QString& extensionId, const QString& address)
{
  const QString application = QCoreApplication::applicationName();
  if (application != QLatin1String("qs") && application != QLatin1String("smartchart"))
    return nullptr;
  KxApplication* app = KxApplication::instance();
  IKApplication* core = app ? app->coreApplication() : nullptr;
  QsPtr<IQsWorkbook> book;
  QsPtr<IQsWorksheet> sheet;
  QsPtr<IQsShapes> shapes;
  QsPtr<IQsShape> shape;
  // The chain stops at the first failure, so each pointer is tested before the next call goes
  // through it.
  if (!core || FAILED(core->getActiveWorkbook(book.put())) || !book || FAILED(book->getActiveSheet(sheet.put()))
      || !sheet || FAILED(sheet->getShapes(0, shapes.put())) || !shapes
      || FAILED(shapes->addWebExtension(BStr(extensionId).get(), BStr(address).get(), 1, shape.put())) || !shape)
    return nullptr;
  return webExtensionOfShape(shape.get());
}

IKWebExtension* webExtensionOfShape(IQsShape* shape)
{
  QsPtr<IKShapeModelAccess> access = qs_cast<IKShapeModelAccess>(shape);
  void* model = nullptr;
  if (!access || FAILED(access->queryModel(AbstractModel::interfaceId(), &model)))
    return nullptr;
  return validWebExtension(static_cast<AbstractModel*>(model));
}

void setWebShapeProperty(IKWebExtension* webExtension, const QString& name, const QString& value)
{
  if (webExtension)
    webExtension->setProperty(BStr(name).get(), BStr(value).get());
}

bool setShapeDataSource(IKWebExtension* webExtension)
{
  QsPtr<IQsRange> range = currentSelectionRange();
  QsPtr<IKWebExtensionHost> host = qs_cast<IKWebExtensionHost>(webExtension);
  QsPtr<IUnknown> serviceObject;
  if (!range || !host || FAILED(host->bindingService(serviceObject.put())) || !serviceObject)
    return false;
  QsPtr<IKBindingService> service = serviceObject.query<IKBindingService>();
  Variant value;
  // The range travels as an IUnknown inside a variant; the value that comes back is what gets
  // bound, and an empty one counts as failure.
  if (!service || FAILED(service->createDataSource(Variant::fromUnknown(range.get()).get(), value.put()))
      || value.isEmpty())
    return false;
  service->setBinding(BStr(QStringLiteral("data_source")).get(), value.get(), 0);
  return true;
}

IKWebExtension* KSmartChartWebShape::selectedChartShape(KxMainWindow* window) const
{
  IKMainWindow* core = window ? window->coreMainWindow() : nullptr;
  QsPtr<IKView> view;
  QsPtr<IKSelection> selection;
  QsPtr<IKShapeRange> shapes;
  int count = 0;
  AbstractModel* model = nullptr;
  // Exactly one selected shape qualifies: a count of 0 or 2 gives null, and index 0 is read only
  // after that test.
  if (!core || FAILED(core->getActiveView(view.put())) || !view || FAILED(view->getSelection(selection.put()))
      || !selection || selection->kind() == 4 || FAILED(selection->getShapeRange(shapes.put())) || !shapes
      || FAILED(shapes->count(&count)) || count != 1 || FAILED(shapes->itemModel(0, &model)) || !model
      || !model->isWebExtension())
    return nullptr;
  // adopt takes over the reference that validWebExtension returned without adding another, so the
  // early return below releases it when the id is a different one.
  QsPtr<IKWebExtension> web = QsPtr<IKWebExtension>::adopt(validWebExtension(model));
  BStr id;
  if (!web || FAILED(web->extensionId(id.put())) || id.toQString() != kExtensionId)
    return nullptr;
  return web.detach();
}

void KSmartChartWebShape::refreshCurrentShape()
{
  m_currentShapes.erase(std::remove_if(m_currentShapes.begin(), m_currentShapes.end(),
                                       [](const WindowShape& entry) { return entry.window.isNull(); }),
                        m_currentShapes.end());
  KxApplication* app = KxApplication::instance();
  KxMainWindow* window = app ? app->currentMainWindow() : nullptr;
  if (!window)
    return;
  // Only the pointer is kept, for comparison; the reference goes with this holder.
  QsPtr<IKWebExtension> selected = QsPtr<IKWebExtension>::adopt(selectedChartShape(window));
  auto entry = std::find_if(m_currentShapes.begin(), m_currentShapes.end(),
                            [window](const WindowShape& e) { return e.window == window; });
  if (entry == m_currentShapes.end()) {
    if (!selected)
      return;
    m_currentShapes.push_back({window, nullptr});
    // push_back may move the elements, so the iterator is taken anew.
    entry = m_currentShapes.end() - 1;
  }
  if (entry->shape == selected.get())
    return;
  // Recorded before the signal: a slot that calls back into this method with the same selection
  // finds the same pointer and stops there. It also means that a change muted below is not
  // announced by a later refresh.
  entry->shape = selected.get();
  qRegisterMetaType<KWebShapeChanged>("KWebShapeChanged");
  if (selected) {
    BStr discard;
    // With DiscardFirstCodeChange read as 1 the change stays silent; with 0, or when the read does
    // not return S_OK, it is announced. A cleared selection skips this test and is announced with
    // a null shape.
    if (selected->getProperty(BStr(QStringLiteral("DiscardFirstCodeChange")).get(), discard.put()) == S_OK
        && discard.toQString() != QLatin1String("0"))
      return;
  }
  emit currentChartWebShapeChange(KWebShapeChanged{selected.get()});
}
