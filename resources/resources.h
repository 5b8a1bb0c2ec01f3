// The program's resources: strings, the main menu, the accelerator table
// and the icon, handed to the platform as tables.
#pragma once

#include "plat/types.h"

// Registers every table of the program with the platform, once.
void RegisterProgramResources(HINSTANCE hInstance);
