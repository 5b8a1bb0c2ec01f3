// The serial line: opening with a fall-back to the second port, the line
// parameters, the receive buffer, sending with local echo, clearing the
// port and timed breaks.
#pragma once

#include <string>

#include "plat/comm.h"
#include "plat/types.h"
#include "shell/settings.h"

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
// What the COM name `name` opens now: its target for this run, from
// [ports], or the default.
std::string CommTarget(const std::string& name);
// The main window's caption: the product, the port in use, what it waits
// for and whether the host holds our output. Built here only, whatever
// changes it.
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
// Whether the host's XOFF holds our output: " (held)" after the caption.
void ShowOutputHeld(BOOL held);
// The terminal's output: to the port when LS_SEND, and through the active
// scanner when LS_ECHO. An echo asked for while a scanner runs is queued and
// scanned when that scanner has returned.
void SendToLine(const BYTE* bytes, int count);
// Scans the queued echoes; the input notification calls it after scanning.
void RunPendingEcho();

void ClearCommPort();
void StartBreak(HWND hwnd);      // IDM_BREAK
void StartLongBreak(HWND hwnd);  // IDM_LONGBREAK
void EndBreak(HWND hwnd, UINT timerId);

// The error text of a platform error code (CommErrorString); "" when the
// code has none.
void ErrorText(int code, LPSTR buf, int size);
// Tells the driver which terminal a pty: host started from now on is: a
// VT52 while that is the emulation, else a VT100, one without automatic
// margins while the screen's line wrap is off. Called before every OpenComm.
void TellHostsTheTerminal();

// ---- The line parameters of the saved settings (shell/lineparams.cpp) ------------
// How Stopbits, ParityChk and XonXoff read when they hold a value that no
// dialog writes (Stopbits=3, ParityChk=2, XonXoff=2). Start-up takes any
// non-zero flag as on and only 2 as two stop bits; Recall Saved Setup takes
// a flag's lowest bit and anything but 1 as two stop bits. Both readings
// stay as they are, so that a profile edited by hand starts and recalls as
// it always has; the values the dialogs write (1 or 2, 0 or 1) read alike.
enum LINEREADING { READ_AT_STARTUP, READ_AT_RECALL };

// Baud rate, byte size, parity, stop bits, parity checking (with the error
// character), XON/XOFF both ways and the XOFF limit from `s`; every other
// field stays as it is.
void SetLineParameters(DCB& dcb, const TERMSETTINGS& s, LINEREADING reading);
// The fields no setting names, as start-up programs them: "?" for a byte
// with a parity error, DC1 and DC3 with the XON limit 32, binary mode,
// received NULs discarded, DTR not disabled.
void SetLineConstants(DCB& dcb);
// The settings of the line parameters in force in `dcb` (Stopbits 1 or 2,
// the flags 0 or 1): what the Modem dialog saves.
void GetLineParameters(const DCB& dcb, TERMSETTINGS& s);
