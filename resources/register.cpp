// Hands the program's tables to the platform.
#include "resources/resources.h"

#include "resources/tables.h"

// The setup dialogs, the About box and the function-key editor (resources/dialogs_setup.cpp).
extern const ResourceTable kSetupDialogTable;
// The Copy lines, Log file and Fonts dialogs (resources/dialogs_screen.cpp).
extern const ResourceTable kScreenDialogTable;
// The Kermit transfer windows and settings dialogs (resources/kermit_dialogs_*.cpp).
extern const ResourceTable kKermitTransferDialogTable;
extern const ResourceTable kKermitSettingsDialogTable;

void RegisterProgramResources(HINSTANCE hInstance) {
  static const ResourceTable table = {kMenus,   kMenuCount, kAccelerators, kAcceleratorCount,
                                      nullptr,  0,          kStrings,      kStringCount,
                                      kIcons,   kIconCount};
  static const ResourceTable kermit = {kKermitMenus, kKermitMenuCount, nullptr, 0, nullptr, 0,
                                       kKermitStrings, kKermitStringCount, nullptr, 0};
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterResources(hInstance, &table);
  RegisterResources(hInstance, &kermit);
  RegisterResources(hInstance, &kSetupDialogTable);
  RegisterResources(hInstance, &kScreenDialogTable);
  RegisterResources(hInstance, &kKermitTransferDialogTable);
  RegisterResources(hInstance, &kKermitSettingsDialogTable);
}
