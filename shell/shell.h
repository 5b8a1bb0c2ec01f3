// The shell: the program's live state, the entry point, the two message
// pumps, the main window and the routines that many parts of the program
// share (colours, caret, column switch, message boxes, dialogs).
#pragma once

#include <string>

#include "plat/comm.h"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/user.h"
#include "screen/screen.h"

// The unconsumed part of a block of bytes. A consumer reads *next, then
// advances next and lowers count; it may give the last byte back.
struct INPUTCURSOR {
  BYTE* next;
  INT16 count;  // 0 or less: nothing left
};

// lineState bits: where outgoing bytes go.
#define LS_ECHO 1  // back through the active scanner, as if received
#define LS_SEND 2  // to the port

#define NO_PORT (-32767)
#define RX_BUFFER_SIZE 4096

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
  BOOL curReverse;
  BOOL curAutoLfCr, curCursorShown, curBlockCursor, curBreakEnabled, curCursorKeys,
      curBkspIsDelete, curAutoAnswerback, curAltKeypad, curWarningBell;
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
  INPUTCURSOR* inputCursor;  // what the active scanner reads
  BOOL scanning;             // a scanner is running: echoes wait until it returns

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

// Colour index 0..7 -> RGB: black, red, green, yellow, blue, magenta, cyan, white.
COLORREF ColorOf(int index);

// ---- Entry point and pumps --------------------------------------------------
// Returns the quit code (0 when start-up failed). The process is not ended
// here: main() returns the value.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
BOOL InitInstance(HINSTANCE hInstance, HINSTANCE hPrevInstance, int nCmdShow);
void PollingPump();   // one pass; reads the port when the queue is empty
void BlockingPump();  // one pass; waits for a message
// The line-state rule: Local selects BlockingPump with LS_ECHO; Line selects
// PollingPump with LS_SEND, plus LS_ECHO when localEchoOn.
void SetLineState(BOOL localMode);

// ---- Main window --------------------------------------------------------------
LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MAINHASRESIZED(HWND hwndChild, LPARAM lParam);
BOOL COLORCHANGE(HWND hwndChild, LPARAM lParam);

// ---- Shared routines ------------------------------------------------------------
void SetCaretForFocus(BOOL focused);
// Recolours the main window and every child; does not change curReverse.
void ApplyColors(BOOL reverse);
void SetScreenColumns(int columns);
// Sizes the main window to show the whole screen, or as much of it as the
// desktop's available area holds (shell/windowfit.cpp); MainWindowFitted:
// the window still has the size the last fit gave it.
void FitMainWindow();
BOOL MainWindowFitted();
// A message box with string `stringId` (a negative error code selects the
// string numbered by its 16-bit two's complement), caption productName.
int MessageBoxId(HWND hwndOwner, int stringId, UINT style);
// A file the user asked for could not be written or opened: string `stringId`
// is a format that takes the file's path and the system's reason for `error`
// (an errno), in that order. The caption is the product name unless given.
int MessageBoxFileError(HWND hwndOwner, int stringId, LPCSTR path, int error, UINT style,
                        LPCSTR caption = nullptr);
int RunDialog(HWND hwndOwner, DLGPROC dialogProc, int templateNumber);
// The whole text of a dialog item, however long.
std::string DialogItemText(HWND hDlg, int id);
