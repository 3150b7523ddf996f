#include "oleaut/comobject.h"

namespace {
int g_liveObjects = 0;
}

int qsLiveObjectCount()
{
  return g_liveObjects;
}

void qsLiveObjectCreated()
{
  ++g_liveObjects;
}

void qsLiveObjectDestroyed()
{
  --g_liveObjects;
}
