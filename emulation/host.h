// What the emulators read and call of the world outside them, and nothing
// more. The shell provides it: it hands over the screen window and the
// input (emulationHost), and it implements the routines below. The
// emulators keep their own modes (TERMMODES, emulation/emulator.h); what
// they change of the shell's state (the echo, the colours, the width) they
// change only through these routines. No file of emulation/ includes a
// shell header but this one, and this one only the two below.
#pragma once

#include "plat/comm.h"
#include "plat/types.h"
#include "shell/input.h"        // INPUTCURSOR: the hand-off of received bytes
#include "shell/keycommands.h"  // the accelerator commands the key translators take

// ---- What the shell hands over ----------------------------------------------------
// Filled by the shell (the screen once it exists, shell/winmain.cpp; the
// input around each scan, shell/sendline.cpp), and alike by the tests, the
// fuzzer and the benchmark of the emulation.
struct EMULATIONHOST {
  HWND screen;         // the screen window: every screen request goes to it
  INPUTCURSOR* input;  // what the active scanner reads: a received block or an echo
  // A scanner is running: the echo of what it sends waits until it has
  // returned. The receive and echo paths say so around their scans,
  // ScanInput for any other caller.
  BOOL scanning;
};

extern EMULATIONHOST emulationHost;  // emulation/emulator.cpp

// ---- What the shell tells -------------------------------------------------------------
// The terminal's modes as the saved settings start it: what a full reset
// returns to (shell/host.cpp).
struct STARTMODES {
  BOOL localEcho;
  BOOL autoLfCr;
  BOOL cursorKeys;
  BOOL altKeypad;
  BOOL smoothScroll;
  BOOL reverse;
  BOOL lineWrap;
  BOOL cursorShown;
  int columns;  // 80 or 132
};
STARTMODES SavedStartModes();
// The line's parameters in force, which the terminal reports (shell/host.cpp).
const DCB& LineParameters();

// ---- What the shell does for them -----------------------------------------------------
// The terminal's output: to the port and, with local echo, back through
// the scanners once the running one has returned (shell/sendline.cpp).
void SendToLine(const BYTE* bytes, int count);
// Sends the answerback message (shell/commands.cpp).
void SendAnswerback();
// Local echo on or off (SRM); the line state follows unless it is Local
// (shell/winmain.cpp).
void SetLocalEcho(BOOL on);
// Recolours the windows, reversed or not; the caller keeps
// termModes.reverse (shell/shared.cpp).
void ApplyColors(BOOL reverse);
// 80 or 132 columns, with the window refitted (shell/shared.cpp).
void SetScreenColumns(int columns);
// A fault of the program itself, not of what it received: the user is
// told `text`, and the program closes as by the Close command
// (shell/host.cpp).
void CloseForFault(LPCSTR text);
