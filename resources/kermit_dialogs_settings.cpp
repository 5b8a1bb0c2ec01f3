// The templates of the Kermit settings dialogs; sizes and positions in dialog units.
#include "plat/resources.h"

extern const ResourceTable kKermitSettingsDialogTable = {
    nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
