// What the emulators read and call of the world outside them, and nothing
// more: the shell's live record (the screen window they draw through, the
// modes they set and obey, the line's parameters they report, the input
// cursor their scanners read and the flag that says a scanner runs), the
// saved settings a reset returns to, the key commands' numbers and the
// answerback, and the routines that send to the line and change the
// colours or the width. No file of emulation/ includes a shell header
// other than through this one.
#pragma once

#include "plat/types.h"
#include "shell/commands.h"  // IDK_ numbers, IDM_ANSWERBACK, SendAnswerback
#include "shell/input.h"     // INPUTCURSOR
#include "shell/settings.h"  // settings: what a reset returns to
#include "shell/state.h"     // shell: hwndMain, hwndScreen, the cur* modes, lineState, dcb, inputCursor

// The terminal's output: to the port and, with local echo, back through
// the scanners once the running one has returned (shell/sendline.cpp).
void SendToLine(const BYTE* bytes, int count);
// Local echo on or off (SRM); the line state follows unless it is Local
// (shell/winmain.cpp).
void SetLocalEcho(BOOL on);
// Recolours the windows; the caller keeps shell.curReverse (shell/shared.cpp).
void ApplyColors(BOOL reverse);
// 80 or 132 columns, with the window refitted (shell/shared.cpp).
void SetScreenColumns(int columns);
