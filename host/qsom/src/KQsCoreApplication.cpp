/*
 * Implements an application object that owns one event service, plus static helpers that reach its
 * tool and events through the plain interface. With a null app the helpers answer null or 0.
 */
#include <qsom/KQsCoreApplication.h>

#include "KQsEventService.h"

namespace {

class CoreApplication final : public ComObject<IKApplication>
{
public:
  CoreApplication() : m_events(QsPtr<KQsEventService>::adopt(new KQsEventService)) {}

  HRESULT setAiBeautifyTool(IAiBeautifyTool* tool) override
  {
    // Stored as a bare pointer with no reference taken, so the tool must outlive its use here.
    m_tool = tool;
    return S_OK;
  }
  HRESULT getEventService(IQsEventService** out) override
  {
    if (!out)
      return E_POINTER;
    *out = m_events.get();
    // This reference belongs to the caller, who must release it.
    m_events->AddRef();
    return S_OK;
  }

  IAiBeautifyTool* tool() const { return m_tool; }
  KQsEventService* events() const { return m_events.get(); }

private:
  IAiBeautifyTool* m_tool = nullptr;
  QsPtr<KQsEventService> m_events;
};

CoreApplication* impl(IKApplication* app)
{
  // Unchecked downcast: app must come from create().
  return static_cast<CoreApplication*>(app);
}

} // namespace

QsPtr<IKApplication> KQsCoreApplication::create()
{
  return QsPtr<IKApplication>::adopt(new CoreApplication);
}

IAiBeautifyTool* KQsCoreApplication::beautifyTool(IKApplication* app)
{
  return app ? impl(app)->tool() : nullptr;
}

int KQsCoreApplication::fireEvent(IKApplication* app, int group, unsigned eventId, void* param)
{
  return app ? impl(app)->events()->fire(group, eventId, param) : 0;
}

int KQsCoreApplication::sinkCount(IKApplication* app, int group)
{
  return app ? impl(app)->events()->sinkCount(group) : 0;
}
