// What the shell asks of the Kermit subsystem: start-up with the main
// window, the commands of the Kermit menu, the engine that consumes received
// bytes while a transfer runs, and the question before closing.
#pragma once

#include "plat/types.h"

struct INPUTCURSOR;

// Attaches Kermit to the main window (menu, icon, settings) and remembers
// the receive cursor and the port handle; the buffer is read through the
// cursor, not kept. 0 when the Kermit menu could not be made.
BOOL KrmInit(HWND hwndMain, BYTE* rxBuffer, INPUTCURSOR* rxCursor, INT16* commId);
// IDYES (6) when the program may close, IDNO (7) to keep running.
int KrmQueryClose();
// 1 when `command` is a command of the Kermit menu (kermit/ids.h) and was handled.
BOOL KrmCommand(HWND hwnd, WORD command);
// Runs the transfer on the received bytes under the cursor, and moves the
// cursor past the bytes it took.
void KrmEngine();
BOOL KrmTransferActive();
// After a transfer: the end-of-line of its last packet, when it comes after
// the packet was taken, is the peer's and not the terminal's. Takes it from
// the received bytes, once. Writes what is left of the transfer's packets.
void KrmPassOverLateEol();
// Draws the transfer's packet count on the minimised main window.
void KrmDrawIconText(HWND hwnd, HDC hdc);
