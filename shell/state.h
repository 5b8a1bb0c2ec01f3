// The program's live state: the windows, the shell's modes in force, the
// serial line, the session log and paste. One record, `shell`, owned by the
// shell; the parts of the program that show or change one of these modes
// take it from here. The terminal's own modes are the emulators'
// (TERMMODES, emulation/emulator.h).
#pragma once

#include "plat/comm.h"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/user.h"
#include "screen/screen.h"
#include "shell/input.h"

// lineState bits: where outgoing bytes go.
#define LS_ECHO 1  // back through the active scanner, as if received
#define LS_SEND 2  // to the port

#define NO_PORT (-32767)

typedef void (*PUMPPROC)();

struct SHELLSTATE {
  HINSTANCE hInst;
  char productName[10];  // "Tarvek": class, menu, accelerators, profile section, box caption
  HWND hwndMain;
  HWND hwndScreen;
  HACCEL hAccel;
  HWND hwndNextViewer;
  HBRUSH hbrMain;  // background brush of the main window
  HICON hIconProgram;
  INT16 clientWidth, clientHeight;  // last client size that was not a minimise
  BOOL screenReady;

  PUMPPROC pump;
  // The pumps do not end the process on WM_QUIT: they note it here, and
  // WinMain returns the code, so that the program can run inside a test.
  BOOL quitReceived;
  int exitCode;

  UINT16 lineState;
  BOOL localEchoOn;
  BOOL pollPaused;  // Scroll Lock: no reading, no input notifications
  INT16 curTextColor, curScreenColor;
  BOOL curBlockCursor, curBreakEnabled, curBkspIsDelete;
  INT16 displayBits;  // planes x bits per pixel of the display

  // The serial line and the input hand-off.
  INT16 commId;  // NO_PORT (any negative value) when no port is open
  char portName[8];  // the name of the port in use ("COM1")
  BOOL portLost;     // its target went away and is not back
  DCB dcb;
  BOOL breakActive;
  BYTE rxBuffer[RX_BUFFER_SIZE];
  INPUTCURSOR rxCursor;
  INPUTCURSOR echoCursor;

  // Session log and paste.
  HFILE logFile;  // above 0: open
  char logPath[OFS_MAXPATHNAME];
  char logName[14];
  HGLOBAL hPaste;
  DWORD pasteSent;
  DWORD pasteLength;

  SCREENINFO screen;  // storage of the screen window's record
};

extern SHELLSTATE shell;
