// The templates of the Kermit transfer dialogs; sizes and positions in dialog units.
#include "plat/resources.h"

extern const ResourceTable kKermitTransferDialogTable = {
    nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
