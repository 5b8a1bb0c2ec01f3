// The commands of the menu and the accelerators, typed characters, and the
// strings of the programmable function keys and the answerback message.
#pragma once

#include "plat/types.h"
#include "shell/keycommands.h"  // the accelerator commands of the key families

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
#define IDM_PORT 130
#define IDM_COPYSELECTION 131  // Ctrl+Shift+C: the mouse selection to the clipboard

// Key commands (shell/keycommands.h) that the shell runs itself: the Break
// keys and the answerback.
#define IDM_BREAK 304       // F5
#define IDM_LONGBREAK 324   // Shift+F5
#define IDM_ANSWERBACK 344  // Ctrl+F5
// Keys that send nothing to the host and serve the view and the clipboard.
#define IDK_VIEWPAGEUP 226    // Shift+Page Up: a page back into the history
#define IDK_VIEWPAGEDOWN 227  // Shift+Page Down: a page toward the screen
#define IDK_PASTEINSERT 229   // Shift+Insert: Paste

// Runs the menu command or accelerator `command`; every number it does not
// handle itself goes to the active key translator.
void DoMenuCommand(HWND hwnd, WORD command);

// Sends a typed character `repeatCount` times (at least once), with the
// Backspace/Delete exchange and, in new-line mode, a line feed after each
// carriage return; in pieces of at most 33 bytes.
void SendTypedChar(BYTE ch, int repeatCount);

// Sends the value of a key of the profile section, decoded: "$" and the
// next character, upper-cased, stand for that character XOR 64 when it is
// one of "@A..Z[\]^_", and for the upper-cased character itself otherwise.
// An empty or missing value sends nothing.
void SendProfileString(LPCSTR keyName);
// Sends the answerback message (key ABMsg).
void SendAnswerback();
// The profile key of a programmable function key's command (300..371):
// F1..F12, SF1..SF12, CF1..CF12, CSF1..CSF12. FALSE for other numbers.
BOOL FunctionKeyName(WORD command, LPSTR name, int size);

// The File menu's first item: "Close &log file" (IDM_LOGCLOSE) while a log
// is open, "&Log session..." (IDM_LOGOPEN) otherwise; the menu bar is redrawn.
void ShowLogMenuItem(HWND hwnd, BOOL logOpen);
