#pragma once
// Settings of the add-ons, kept in the host's settings store under the plug-in root of the
// scope. An add-on enters its own group ("tavio") and reads and writes there.

#include <qor/KxSettings.h>

class KPluginsSettings : public KxSettings
{
public:
  enum Scope
  {
    UserScope = 0,
    MachineScope = 1,
  };

  explicit KPluginsSettings(int scope = UserScope);

  // Root group of a scope in the store ("plugins/user", "plugins/machine").
  static QString rootGroup(int scope);
};
