#include <zazirod/KPluginsSettings.h>

KPluginsSettings::KPluginsSettings(int scope) : KxSettings(rootGroup(scope)) {}

QString KPluginsSettings::rootGroup(int scope)
{
  return scope == MachineScope ? QStringLiteral("plugins/machine") : QStringLiteral("plugins/user");
}
