#pragma once
// The stand-in's core application: root of the document model.

#include <qsom/IKApplication.h>

#include <oleaut/qsptr.h>

class KQsEventService;

class KQsCoreApplication
{
public:
  // Creates the core application object; the caller holds its one reference.
  static QsPtr<IKApplication> create();

  // Test-driver access to what the core application stores.
  static IAiBeautifyTool* beautifyTool(IKApplication* app);
  // Delivers an event to the sinks advised for group; answers how many sinks received it.
  static int fireEvent(IKApplication* app, int group, unsigned eventId, void* param);
  static int sinkCount(IKApplication* app, int group);
};
