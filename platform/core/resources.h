// Lookup of the program's registered resources, for the platform's own use.
#pragma once

#include "plat/resources.h"

namespace plat::res {

// Resource names compare without regard to case; numbers by value.
const MenuResource* findMenu(LPCSTR name);
const AcceleratorResource* findAccelerators(LPCSTR name);
const DialogResource* findDialog(LPCSTR name);
const IconResource* findIcon(LPCSTR name);
const char* findString(UINT id);  // null when absent

bool anyIcon();  // whether any table registered so far has an icon

// An icon handle's resource (LoadIcon's handles point at the resource).
const IconResource* iconOf(HICON icon);

}  // namespace plat::res
