// Hands the program's tables to the platform.
#include "resources/resources.h"

#include "resources/tables.h"

void RegisterProgramResources(HINSTANCE hInstance) {
  static const ResourceTable table = {kMenus,   kMenuCount, kAccelerators, kAcceleratorCount,
                                      nullptr,  0,          kStrings,      kStringCount,
                                      kIcons,   kIconCount};
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterResources(hInstance, &table);
}
