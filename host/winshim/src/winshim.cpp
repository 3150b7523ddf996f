#include <winshim/winshim.h>

#include <QFileInfo>
#include <QUuid>

#include <dlfcn.h>

namespace {
bool g_guidFails = false;
int g_coInitBalance = 0;
} // namespace

HRESULT CoCreateGuid(GUID* out)
{
  if (!out)
    return E_POINTER;
  if (g_guidFails) {
    *out = GUID();
    return E_FAIL;
  }
  *out = QUuid::createUuid();
  return S_OK;
}

HRESULT _XCoInitialize(int)
{
  ++g_coInitBalance;
  return S_OK;
}

void _XCoUninitialize()
{
  --g_coInitBalance;
}

QString qsModuleFilePath(const void* addressInModule)
{
  Dl_info info{};
  if (!addressInModule || dladdr(addressInModule, &info) == 0 || !info.dli_fname)
    return QString();
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

void qsShimSetGuidCreationFails(bool fails)
{
  g_guidFails = fails;
}

int qsShimCoInitBalance()
{
  return g_coInitBalance;
}
