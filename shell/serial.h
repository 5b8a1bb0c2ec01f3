// The serial line: opening with a fall-back to the second port, the line
// parameters, the receive buffer, sending with local echo, clearing the
// port and timed breaks.
#pragma once

#include "plat/types.h"

#define RX_QUEUE_SIZE 4096
#define TX_QUEUE_SIZE 128

#define IDT_BREAK 304       // timer of a Break, 230 ms
#define IDT_LONGBREAK 324   // timer of a long Break, 1800 ms
#define BREAK_MS 230
#define LONGBREAK_MS 1800

// Opens port1, or port2 after asking (the command line's port first, when
// it names one), then offers the Port dialog; programs the line. 0 on
// failure, after the messages have been shown.
BOOL OpenPort(HINSTANCE hInstance);
// Makes COM1 (index 0) or COM2 (1) the port in use, opened on its target as
// named now; the settings in force go on. The open port is left only once
// the new one is open. The port in use already is reopened only when it was
// lost, or when `force` (its target changed). FALSE after a message that
// names the device and the cause.
BOOL SwitchToPort(HWND owner, int index, BOOL force);
// The main window's caption: the product, the port in use, and what it
// waits for. Built here only, whatever changes it.
void UpdateCaption();
// WM_COMMNOTIFY: the port in use went away, waits, or is back.
void OnCommNotify(WPARAM cid, LPARAM what);
// Closes the port held in *commId; on success *commId becomes NO_PORT.
void ClosePort(HWND hwndOwner, INT16* commId);
// A host on a pseudo-terminal erases with what the Backspace key sends.
void SetHostErase(BOOL bkspIsDelete);
// One poll of the driver into rxBuffer; returns rxCursor.count. The
// caption follows whether the host's XOFF holds our output.
int ReadSerialInput();
// Puts " (held)" after the main window's caption, or takes it off.
void ShowOutputHeld(BOOL held);
// The terminal's output: to the port when LS_SEND, and through the active
// scanner when LS_ECHO. An echo asked for while a scanner runs is queued and
// scanned when that scanner has returned.
void SendToLine(const BYTE* bytes, int count);
// Scans the queued echoes; the input notification calls it after scanning.
void RunPendingEcho();

void ClearCommPort();
void StartBreak(HWND hwnd);      // command 304
void StartLongBreak(HWND hwnd);  // command 324
void EndBreak(HWND hwnd, UINT timerId);

// The error text of a platform error code (strings 65524..65535); "" when
// the code has none.
void ErrorText(int code, LPSTR buf, int size);
// Tells the driver which terminal a pty: host started from now on is: a
// VT52 while that is the emulation, else a VT100, one without automatic
// margins while the screen's line wrap is off. Called before every OpenComm.
void TellHostsTheTerminal();
