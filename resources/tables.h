// The resource tables, one file each, gathered by register.cpp.
#pragma once

#include "plat/resources.h"

extern const StringResource kStrings[];
extern const int kStringCount;
extern const MenuResource kMenus[];
extern const int kMenuCount;
extern const AcceleratorResource kAccelerators[];
extern const int kAcceleratorCount;
extern const IconResource kIcons[];
extern const int kIconCount;
// The Kermit subsystem's own (resources/kermit_*.cpp).
extern const StringResource kKermitStrings[];
extern const int kKermitStringCount;
extern const MenuResource kKermitMenus[];
extern const int kKermitMenuCount;
