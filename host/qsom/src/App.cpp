// The application object and its small service objects.
#include "Impl.h"
#include "Window.h"

#include <qsom/KQsCoreApplication.h>

namespace qshost {

namespace {

// Hands out an object the core keeps, adding the reference that the caller must release. A null
// object still gives S_OK and leaves *out untouched, so callers have to test the pointer and not
// only the HRESULT.
template <class T, class I>
HRESULT handOut(T* object, I** out)
{
  if (object) {
    object->AddRef();
    *out = object;
  }
  return S_OK;
}

// Holds no list of its own: each call reads the core's books, so an index got from an earlier
// count may be out of range or mean another workbook once one has closed.
class WorkbooksImpl final : public ComObject<IQsWorkbooks>, public AppChild
{
public:
  explicit WorkbooksImpl(HostCore* core) : AppChild(core) {}
  HRESULT count(int* out) override
  {
    QS_OP_OUT("IQsWorkbooks::count", out)
    *out = m_core->books().size();
    return S_OK;
  }
  // Counts from 0, unlike the sheet collection's item. With two workbooks open, 0 and 1 succeed,
  // while -1 and 2 give DISP_E_BADINDEX.
  HRESULT item(int index0, IQsWorkbook** out) override
  {
    QS_OP_OUT("IQsWorkbooks::item", out)
    if (index0 < 0 || index0 >= m_core->books().size())
      return DISP_E_BADINDEX;
    return handOut(m_core->books()[index0].get(), out);
  }
};

// The pending flag lives in HostCore, so separate instances agree: finishing through one is seen
// by the others.
class PendingOperationImpl final : public ComObject<IQsPendingOperation>, public AppChild
{
public:
  explicit PendingOperationImpl(HostCore* core) : AppChild(core) {}
  int isPending() override { return m_core->pending ? 1 : 0; }
  // The six arguments are only logged. Both flags are cleared even when nothing was pending, so a
  // repeated call changes no state beyond the log.
  HRESULT finish(int a, int b, int c, int d, int e, int f) override
  {
    QS_OP("IQsPendingOperation::finish")
    m_core->log().record(QStringLiteral("finish"), QStringLiteral("%1,%2,%3,%4,%5,%6").arg(a).arg(b).arg(c).arg(d).arg(e).arg(f));
    m_core->pending = false;
    m_core->editing = false;
    return S_OK;
  }
};

class BookChangeNotifierImpl final : public ComObject<IQsBookChangeNotifier>, public AppChild
{
public:
  explicit BookChangeNotifierImpl(HostCore* core) : AppChild(core) {}
  // A null book, or one whose name can't be read, is still logged, with an empty name.
  HRESULT bookChanged(IQsWorkbook* book) override
  {
    QS_OP("IQsBookChangeNotifier::bookChanged")
    QString name;
    if (book) {
      BSTR b = nullptr;
      if (SUCCEEDED(book->getName(&b)))
        name = fromBstr(b);
      // Runs on the failure path too; SysFreeString accepts null, which b still is if nothing was
      // written to it.
      SysFreeString(b);
    }
    m_core->log().record(QStringLiteral("bookChanged"), name);
    return S_OK;
  }
};

class ViewOptionsImpl final : public ComObject<IQsViewOptions>, public AppChild
{
public:
  explicit ViewOptionsImpl(HostCore* core) : AppChild(core) {}
  HRESULT enableOption(int option) override
  {
    QS_OP("IQsViewOptions::enableOption")
    m_core->log().record(QStringLiteral("enableOption"), QString::number(option));
    return S_OK;
  }
};

class FunctionObjectImpl final : public ComObject<IQsFunctionObject>
{
public:
  // Judges by type and not by content: the text "12" is false, while a date or a boolean is true.
  VARIANT_BOOL testValue(VARIANT cell) override
  {
    VARTYPE vt = cell.vt;
    // A cell range object: test its value.
    if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && cell.punkVal) {
      QsPtr<IQsRange> r = qs_cast<IQsRange>(cell.punkVal);
      if (!r)
        return VARIANT_FALSE;
      VARIANT v;
      // Starts v as VT_EMPTY, so a getValue that writes nothing leads to false. A block of several
      // cells yields an array type, which matches none of the types below and is false as well.
      VariantInit(&v);
      r->getValue(&v);
      // Has to be read before VariantClear, which resets the type to VT_EMPTY.
      vt = v.vt;
      VariantClear(&v);
    }
    return (vt == VT_R8 || vt == VT_I4 || vt == VT_R4 || vt == VT_CY || vt == VT_DATE || vt == VT_BOOL) ? VARIANT_TRUE
                                                                                                         : VARIANT_FALSE;
  }
};

class EditContextImpl final : public ComObject<IQsEditContext>, public AppChild
{
public:
  explicit EditContextImpl(HostCore* core) : AppChild(core) {}
  HRESULT getMode(int* out) override
  {
    QS_OP_OUT("IQsEditContext::getMode", out)
    *out = m_core->editMode;
    return S_OK;
  }
};

class UiStateImpl final : public ComObject<IQsUiState>, public AppChild
{
public:
  explicit UiStateImpl(HostCore* core) : AppChild(core) {}
  HRESULT getEditContext(IQsEditContext** out) override
  {
    QS_OP_OUT("IQsUiState::getEditContext", out)
    *out = new EditContextImpl(m_core);
    return S_OK;
  }
};

// The drawing object (shape, chart) that is selected instead of cells: it stands for the
// object and is no range.
class SelectedDrawingImpl final : public ComObject<IKCoreObject>, public AppChild
{
public:
  explicit SelectedDrawingImpl(HostCore* core) : AppChild(core) {}
};

} // namespace

// m_keep holds a reference to the application, which owns the HostCore. That keeps the raw m_core
// valid in a child object that outlives the caller's own reference to the application.
AppChild::AppChild(HostCore* core) : m_keep(QsPtr<AppImpl>::share(core->app())), m_core(core) {}

// The class is local to this source file, so code elsewhere gets the collection through this
// function.
QsPtr<IQsWorkbooks> makeWorkbooks(HostCore* core)
{
  return QsPtr<IQsWorkbooks>::adopt(new WorkbooksImpl(core));
}

// HostCore receives this while the application is still under construction, so its constructor
// must not rely on a finished AppImpl.
AppImpl::AppImpl() : m_core(std::make_unique<HostCore>(this)) {}

AppImpl::~AppImpl() = default;

HRESULT AppImpl::setAiBeautifyTool(IAiBeautifyTool* tool)
{
  QS_OP("IKApplication::setAiBeautifyTool")
  m_tool = tool;
  return S_OK;
}

HRESULT AppImpl::getEventService(IQsEventService** out)
{
  QS_OP_OUT("IKApplication::getEventService", out)
  return handOut(m_core->events(), out);
}

// With no active workbook this succeeds without handing out an object; the window and sheet
// getters below do the same.
HRESULT AppImpl::getActiveWorkbook(IQsWorkbook** out)
{
  QS_OP_OUT("IKApplication::getActiveWorkbook", out)
  return handOut(m_core->activeBook(), out);
}

HRESULT AppImpl::getActiveWindow(IKMainWindow** out)
{
  QS_OP_OUT("IKApplication::getActiveWindow", out)
  return handOut(m_core->activeWindow(), out);
}

HRESULT AppImpl::getActiveSheet(IQsWorksheet** out)
{
  QS_OP_OUT("IQsApplication::getActiveSheet", out)
  return handOut(m_core->activeSheet(), out);
}

HRESULT AppImpl::getNotifySource(IQsNotifySource** out)
{
  QS_OP_OUT("IQsApplication::getNotifySource", out)
  return handOut(m_core->appNotify(), out);
}

// Makes a new wrapper per call, so two results can't be compared by pointer, though both show the
// same workbooks.
HRESULT AppImpl::getWorkbooks(IQsWorkbooks** out)
{
  QS_OP_OUT("IQsApplication::getWorkbooks", out)
  *out = makeWorkbooks(m_core.get()).detach();
  return S_OK;
}

HRESULT AppImpl::getPendingOperation(IQsPendingOperation** out)
{
  QS_OP_OUT("IQsApplication::getPendingOperation", out)
  *out = new PendingOperationImpl(m_core.get());
  return S_OK;
}

HRESULT AppImpl::getBookChangeNotifier(IQsBookChangeNotifier** out)
{
  QS_OP_OUT("IQsApplication::getBookChangeNotifier", out)
  *out = new BookChangeNotifierImpl(m_core.get());
  return S_OK;
}

HRESULT AppImpl::getViewOptions(IQsViewOptions** out)
{
  QS_OP_OUT("IQsApplication::getViewOptions", out)
  *out = new ViewOptionsImpl(m_core.get());
  return S_OK;
}

HRESULT AppImpl::getUiState(IQsUiState** out)
{
  QS_OP_OUT("IQsApplication::getUiState", out)
  *out = new UiStateImpl(m_core.get());
  return S_OK;
}

// Succeeds without an object when there is no active sheet, its data is gone or nothing is
// selected. The int argument is ignored.
HRESULT AppImpl::getSelection(int, IUnknown** out)
{
  QS_OP_OUT("IQsApplicationAutomation::getSelection", out)
  SheetImpl* sheet = m_core->activeSheet();
  if (!sheet || !sheet->data())
    return S_OK;
  const qsmodel::SheetData* d = sheet->data();
  // Tested before the cell areas, so a selected drawing wins even if d->selection still holds
  // some.
  if (sheet->nonRangeArea >= 0) {
    *out = static_cast<IKCoreObject*>(new SelectedDrawingImpl(m_core.get()));
    return S_OK;
  }
  // Only the first area is handed out below: with A1:B2 and then D4 selected, the caller gets
  // A1:B2.
  if (d->selection.isEmpty())
    return S_OK;
  *out = makeRange(sheet, d->selection.first()).detach();
  return S_OK;
}

HRESULT AppImpl::getFunctionObject(IQsFunctionObject** out)
{
  // This object uses no core state, so unlike the others it doesn't keep the application alive.
  QS_OP_OUT("IQsApplicationAutomation::getFunctionObject", out)
  *out = new FunctionObjectImpl;
  return S_OK;
}

} // namespace qshost

// --- KQsCoreApplication: the entry the framework uses ---

using qshost::AppImpl;

namespace {

// The result carries no reference and is valid only while the caller holds app. The static_cast
// relies on AppImpl being the sole implementer of IQsApplicationAutomation; a second one would be
// miscast.
AppImpl* appOf(IKApplication* app)
{
  // Only applications made by create() reach here; QI tells them from foreign objects.
  QsPtr<IQsApplicationAutomation> a = qs_cast<IQsApplicationAutomation>(app);
  return a ? static_cast<AppImpl*>(a.get()) : nullptr;
}

} // namespace

// adopt takes over the new object's first reference without adding another.
QsPtr<IKApplication> KQsCoreApplication::create()
{
  return QsPtr<IKApplication>::adopt(new AppImpl);
}

IAiBeautifyTool* KQsCoreApplication::beautifyTool(IKApplication* app)
{
  AppImpl* a = appOf(app);
  return a ? a->tool() : nullptr;
}

// Gives 0 without firing anything when app isn't an AppImpl.
int KQsCoreApplication::fireEvent(IKApplication* app, int group, unsigned eventId, void* param)
{
  AppImpl* a = appOf(app);
  return a ? a->core()->events()->fire(group, eventId, param) : 0;
}

int KQsCoreApplication::sinkCount(IKApplication* app, int group)
{
  AppImpl* a = appOf(app);
  return a ? a->core()->events()->sinkCount(group) : 0;
}

// Points into the application's HostCore, so the caller must neither delete it nor use it after
// the application is gone.
QsHost* QsHost::of(IKApplication* app)
{
  AppImpl* a = appOf(app);
  return a ? &a->core()->facade() : nullptr;
}
