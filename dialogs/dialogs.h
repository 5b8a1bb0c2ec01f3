// The setup dialogs (Mini setup, Modem, Display, General, Keyboard), the
// About box and the function-key editor: their procedures, template numbers
// and control numbers. The templates themselves are tables in
// resources/dialogs_setup.cpp; both sides use the numbers below.
#pragma once

#include "plat/types.h"

// ---- Procedures -------------------------------------------------------------------
// Dialog procedures for RunDialog: non-zero for a message they handled.
BOOL ABOUTBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MINIBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MODEMBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DISPLAYBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL GENERALBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL KEYBOARDBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL EDITFUNCTIONKEYS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Port: the serial devices of the machine (or a target typed by hand) for
// COM1 or COM2, and reconnecting. Ends with 1 when a port was assigned.
BOOL PORTBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Templates ------------------------------------------------------------------------
#define IDD_ABOUT 1
#define IDD_MODEM 2
#define IDD_DISPLAY 3
#define IDD_GENERAL 4
#define IDD_MINISETUP 5
#define IDD_FUNCTIONKEYS 7
#define IDD_KEYBOARD 9
#define IDD_PORT 11

// ---- Controls ---------------------------------------------------------------------------
// 1 (OK) and 2 (Cancel) are IDOK and IDCANCEL; every setting dialog has the
// "Save Settings" box.
#define IDC_SAVESETTINGS 132

// About
#define IDC_ABOUT_VERSION 100  // the version line, filled in from the build

// Mini setup
#define IDC_MINI_LINE 100
#define IDC_MINI_LOCAL 101
#define IDC_MINI_NORMAL 102
#define IDC_MINI_REVERSE 103
#define IDC_MINI_JUMP 108
#define IDC_MINI_SMOOTH 109
#define IDC_MINI_COLS80 110
#define IDC_MINI_COLS132 111

// Modem. The baud-rate buttons, in the order of the baud-rate table (the
// three faster rates came after the other controls were numbered).
#define IDC_MODEM_BAUD110 100
#define IDC_MODEM_BAUD134 101  // 134.5
#define IDC_MODEM_BAUD300 102
#define IDC_MODEM_BAUD600 103
#define IDC_MODEM_BAUD1200 104
#define IDC_MODEM_BAUD2400 105
#define IDC_MODEM_BAUD4800 106
#define IDC_MODEM_BAUD9600 107
#define IDC_MODEM_BAUD19200 108
#define IDC_MODEM_BAUD38400 140
#define IDC_MODEM_BAUD57600 141
#define IDC_MODEM_BAUD115200 142
#define IDC_MODEM_PARITY 110  // 110 .. 117: the data-bits-and-parity table
#define IDC_MODEM_PARITYCHECK 118
#define IDC_MODEM_STOP1 119
#define IDC_MODEM_STOP2 120
#define IDC_MODEM_XONXOFF 121
#define IDC_MODEM_XOFF 122  // 122 .. 126: the Xoff-point table
#define IDC_MODEM_COM1 127
#define IDC_MODEM_COM2 128
#define IDC_MODEM_INITCOM1 129
#define IDC_MODEM_INITCOM2 130
#define IDC_MODEM_LOCALECHO 131

// Display
#define IDC_DISPLAY_WRAP 100
#define IDC_DISPLAY_AUTOLFCR 101
#define IDC_DISPLAY_MARGINBELL 103
#define IDC_DISPLAY_BLANKED 104
#define IDC_DISPLAY_SHOWN 105
#define IDC_DISPLAY_UNDERLINE 106
#define IDC_DISPLAY_BLOCK 107
#define IDC_DISPLAY_SCROLLBACK 108  // edit field: lines the history keeps

// General
#define IDC_GENERAL_VT52 100
#define IDC_GENERAL_VT100 101
#define IDC_GENERAL_BELL 102
#define IDC_GENERAL_SCREEN 110  // 110 .. 117: colour index 0 .. 7
#define IDC_GENERAL_TEXT 120    // 120 .. 127

// Keyboard
#define IDC_KEYS_NUMERIC 100
#define IDC_KEYS_APPKEYPAD 101
#define IDC_KEYS_NORMALCURSOR 102
#define IDC_KEYS_APPCURSOR 103
#define IDC_KEYS_BACKSPACE 104
#define IDC_KEYS_DELETE 105
#define IDC_KEYS_AUTOANSWER 106
#define IDC_KEYS_ANSWERBACK 107
#define IDC_KEYS_BREAK 108

// Port
#define IDC_PORT_LIST 100    // the devices
#define IDC_PORT_TARGET 101  // what COMn is to open: a device, pty:..., tcp:...
#define IDC_PORT_COM1 102
#define IDC_PORT_COM2 103
#define IDC_PORT_RECONNECT 104

// Function-key editor
#define IDC_FKEY_F1 100      // 100 .. 111: F1 .. F12
#define IDC_FKEY_NONE 112    // 112 .. 115: none, Shift, Control, Control Shift
#define IDC_FKEY_STRING 116

// Longest text of the edit fields, and what is kept of it (the profile's
// values hold 79 characters).
#define DLG_EDITLIMIT 80
#define DLG_VALUEMAX 79
