// The terminal screen window ("$ZudarIvoz$"): its record, its messages and
// their sub-codes. Other parts of the program change or read the screen only
// by sending the window these messages.
#pragma once

#include "plat/gdi.h"
#include "plat/user.h"

// ---- Messages -----------------------------------------------------------------
#define STM_CARET (WM_USER + 0)
#define STM_WRITE (WM_USER + 1)
#define STM_RESIZE (WM_USER + 2)
#define STM_COMMAND (WM_USER + 3)
#define STM_SHOWFRAME (WM_USER + 4)
#define STM_SETMODE (WM_USER + 5)
#define STM_GETMODE (WM_USER + 6)
#define STM_COPYLINES (WM_USER + 7)
#define STM_INVERTLINES (WM_USER + 8)

// STM_CARET sub-codes
#define STCARET_CREATE 1
#define STCARET_DESTROY 2
#define STCARET_HIDE 3
#define STCARET_SHOW 4
#define STCARET_GETPOS 5

// STM_COMMAND sub-codes
#define STCMD_HOME 1
#define STCMD_UP 2
#define STCMD_DOWN 3
#define STCMD_RIGHT 4
#define STCMD_LEFT 5
#define STCMD_ERASEEOL 6
#define STCMD_ERASEEOS 7
#define STCMD_GOTO 8
#define STCMD_REVINDEX 9
#define STCMD_INDEX 10
#define STCMD_NEWLINE 11
#define STCMD_ALIGN 12
#define STCMD_SAVECURSOR 13
#define STCMD_ERASESCREEN 14
#define STCMD_ERASEBOS 15
#define STCMD_ERASEBOL 16
#define STCMD_ERASELINE 17
#define STCMD_DELCHAR 18
#define STCMD_INSLINE 19
#define STCMD_DELLINE 20
#define STCMD_TABSTOP 21
#define STCMD_ATTRIBUTE 23
#define STCMD_REGION 24
#define STCMD_SHOWCHARSET 25
#define STCMD_HSCROLL 26
#define STCMD_COLUMNS 27
#define STCMD_CR 28
#define STCMD_TAB 29
#define STCMD_BACKSPACE 30
#define STCMD_CHARSET 31
#define STCMD_ORIGIN 32

// STM_SETMODE / STM_GETMODE sub-codes
#define STMODE_COLORS 1
#define STMODE_WRAP 2
#define STMODE_INSERT 3
#define STMODE_MARGINBELL 4
#define STMODE_SIZE 6
#define STMODE_FONTFACE 7
#define STMODE_FONT80 8
#define STMODE_FONT132 9
#define STMODE_SMOOTH 22

// Attribute bits of a cell's high byte
#define ATTR_BOLD 0x01
#define ATTR_UNDERLINE 0x02
#define ATTR_BLINK 0x04
#define ATTR_REVERSE 0x08
#define ATTR_INVISIBLE 0x10
#define ATTR_SELECTED 0x40
#define ATTR_GRAPHICS 0x80

struct SCREENINFO;  // completed by the screen's own header section below

// Creates the frame and the screen window inside `hwndParent`; returns the
// screen window or 0.
HWND CreateScreenWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance, HWND hwndParent,
                        SCREENINFO* screen, COLORREF rgbText, COLORREF rgbBackground, int x,
                        int y, int nRows, int nCols, int autoWrap, LPCSTR faceName, int cxFont80,
                        int cyFont80, int cxFont132, int cyFont132);
