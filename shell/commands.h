// The commands of the menu and the accelerators, and typed characters.
#pragma once

#include "plat/types.h"

// Menu items and command numbers of the main menu.
#define IDM_ABOUT 100
#define IDM_MINISETUP 106
#define IDM_MODEM 110
#define IDM_DISPLAY 111
#define IDM_GENERAL 112
#define IDM_CLEARCOMM 120
#define IDM_COPYLINES 121
#define IDM_FUNCTIONKEYS 122
#define IDM_LOGOPEN 123
#define IDM_LOGCLOSE 124
#define IDM_PASTE 125
#define IDM_RECALL 126
#define IDM_KEYBOARD 128
#define IDM_FONTS 129
#define IDM_BREAK 304      // F5
#define IDM_LONGBREAK 324  // Shift+F5

void DoMenuCommand(HWND hwnd, WORD command);
// Sends a typed character `repeatCount` times (at least once).
void SendTypedChar(BYTE ch, int repeatCount);
