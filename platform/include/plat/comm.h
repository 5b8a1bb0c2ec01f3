// The communications functions: one serial line per port handle.
//
// A port name ("COM1" .. "COM9") is mapped to a target through the [ports]
// section of WIN.INI (defaults COM1=/dev/ttyS0, COM2=/dev/ttyS1, COMn =
// /dev/ttyS(n-1)):
//   /dev/...            a real serial device through termios (a bare name
//                       such as ttyUSB0 is taken below /dev), guarded by a
//                       UUCP lock file /var/lock/LCK..NAME (NAME is the path
//                       below /dev with "/" as "_": LCK..ttyS0, LCK..pts_3);
//                       a port held by another live program answers IE_OPEN
//                       (-2); a lock of a program that no longer runs is
//                       removed, and so is a live program's lock of a
//                       pseudo-terminal only when it provably names an
//                       earlier one of that number (the program holds no
//                       descriptor of it); without a writable /var/lock no
//                       lock is used;
//   pty:COMMAND ARGS    COMMAND runs on a new pseudo-terminal as the host;
//                       the words are split as a POSIX shell splits them
//                       (quotes and backslashes honoured, nothing expanded);
//                       the host sees TERM of SetCommTerminalType, LC_CTYPE=C
//                       without LC_ALL (the rest of the environment is
//                       ours), a terminal in cooked mode with echo, the
//                       window size of SetCommWindowSize and the erase
//                       character of SetCommEraseChar;
//   tcp:HOST:PORT       a raw TCP connection (OpenComm waits for it at most
//                       a few seconds); PORT is 1..65535 or a service name.
// The driver services the target from the event loop (also while a dialog or
// a menu is open): it fills the receive queue, discards NULs when asked,
// replaces bytes with parity errors by the error character, sends XOFF when
// inQueue - XoffLim bytes wait and XON when they have drained to XonLim (to
// a pty: host it sends neither: it stops reading instead, and the kernel
// holds the host in its write), frames the data bits and parity itself for
// a target that cannot (a pseudo-terminal, a connection),
// holds our output while the peer's XOFF is in force, and counts in cbOutQue
// what has not yet left for the line. A target that goes away is reported
// once (CE_IOE at the next GetCommError, and a notice to the user); what was
// received stays readable, later writes are discarded as if sent, and it
// costs no CPU after.
#pragma once

#include "plat/types.h"

// Error codes of OpenComm and SetCommState.
#define IE_BADID (-1)
#define IE_OPEN (-2)
#define IE_NOPEN (-3)
#define IE_MEMORY (-4)
#define IE_DEFAULT (-5)
#define IE_HARDWARE (-10)
#define IE_BYTESIZE (-11)
#define IE_BAUDRATE (-12)

#define NOPARITY 0
#define ODDPARITY 1
#define EVENPARITY 2
#define MARKPARITY 3
#define SPACEPARITY 4

#define ONESTOPBIT 0
#define ONE5STOPBITS 1
#define TWOSTOPBITS 2

// The device control block. Field names are those of Windows; BaudRate is
// 32 bits here so that 38400, 57600 and 115200 are plain numbers.
struct DCB {
  BYTE Id;
  DWORD BaudRate;
  BYTE ByteSize;  // 5..8
  BYTE Parity;    // NOPARITY ..
  BYTE StopBits;  // ONESTOPBIT, TWOSTOPBITS
  UINT RlsTimeout;
  UINT CtsTimeout;
  UINT DsrTimeout;
  unsigned fBinary : 1;
  unsigned fRtsDisable : 1;
  unsigned fParity : 1;  // parity checking (and fPeChar replacement)
  unsigned fOutxCtsFlow : 1;
  unsigned fOutxDsrFlow : 1;
  unsigned fDummy : 2;
  unsigned fDtrDisable : 1;
  unsigned fOutX : 1;  // obey the peer's XON/XOFF
  unsigned fInX : 1;   // send XOFF/XON at the queue limits
  unsigned fPeChar : 1;
  unsigned fNull : 1;  // discard received NUL bytes
  unsigned fChEvt : 1;
  unsigned fDtrflow : 1;
  unsigned fRtsflow : 1;
  unsigned fDummy2 : 1;
  char XonChar;
  char XoffChar;
  UINT XonLim;   // send XON when the receive queue has drained to this many
  UINT XoffLim;  // send XOFF when no more than this many bytes of room are left
  char PeChar;
  char EofChar;
  char EvtChar;
  UINT TxDelay;
};

// Status record of GetCommError.
#define CSTF_CTSHOLD 0x01
#define CSTF_DSRHOLD 0x02
#define CSTF_RLSDHOLD 0x04
#define CSTF_XOFFHOLD 0x08  // our output is held by the peer's XOFF
#define CSTF_XOFFSENT 0x10  // we have sent XOFF (to a pty: host: we stopped reading)
#define CSTF_EOF 0x20
#define CSTF_TXIM 0x40
struct COMSTAT {
  BYTE status;
  UINT cbInQue;   // bytes waiting in the receive queue
  UINT cbOutQue;  // bytes not yet sent to the line
};

// Error word of GetCommError.
#define CE_RXOVER 0x0001
#define CE_OVERRUN 0x0002
#define CE_RXPARITY 0x0004
#define CE_FRAME 0x0008
#define CE_BREAK 0x0010
#define CE_TXFULL 0x0100
#define CE_IOE 0x0400  // the target went away (device gone, host exited, connection closed)
#define CE_MODE 0x8000

// EscapeCommFunction codes.
#define SETXOFF 1
#define SETXON 2
#define SETRTS 3
#define CLRRTS 4
#define SETDTR 5
#define CLRDTR 6
#define RESETDEV 7

// Opens a port with receive and transmit queues of the given sizes. Returns
// the port handle (0 for COM1, 1 for COM2, ...) or a negative code:
// IE_BADID for a name that is not COM1..COM9 or a [ports] value that cannot
// be understood, IE_OPEN when the port is open already or locked by another
// program, IE_MEMORY for queue sizes of 0 or above 65535, IE_HARDWARE when
// the device does not exist or is no terminal (or the host name is
// unknown), IE_NOPEN when it cannot be opened (permissions, a host program
// that cannot be run, a refused connection).
int OpenComm(LPCSTR portName, UINT inQueue, UINT outQueue);
// Closes the port. A host program gets SIGHUP, and SIGKILL if it is still
// there a moment later; a device's lock file is removed.
int CloseComm(int cid);                       // 0, or negative
// The first control block of a port: 9600 baud, 8 data bits, no parity, one
// stop bit (a device reports its current speed), XON 17, XOFF 19, both
// limits a quarter of the receive queue, no flow control, error character
// "?". SetCommState checks the speed (110, 134 for 134.5, 300 .. 115200:
// IE_BAUDRATE otherwise) and the byte size (5..8: IE_BYTESIZE otherwise) on
// every kind of target; a device is programmed with them and a block it
// cannot take is refused with a negative code (the port keeps the block it
// had). Data bits and parity that a target cannot take (a pseudo-terminal,
// a connection, a device that keeps 8 bits) the driver applies itself:
// received bytes lose the bits above the data bits, and a wrong parity bit
// counts as a parity error where parity is checked; sent bytes get the
// parity bit (eight data bits leave no room for one: bytes pass as they
// are). XON/XOFF is done by the driver everywhere.
int GetCommState(int cid, DCB* dcb);          // 0, or negative
int SetCommState(const DCB* dcb);             // 0, or negative (dcb->Id names the port)
// The pending error word (cleared); CE_MODE for a handle that is not open.
int GetCommError(int cid, COMSTAT* stat);     // stat may be null
int ReadComm(int cid, void* buf, int size);   // bytes read; negated when an error is pending
int WriteComm(int cid, const void* buf, int size);  // bytes taken (at most the free room)
int FlushComm(int cid, int queue);            // queue 0 transmit, 1 receive; 0 or negative
// SETXOFF and SETXON act as if the peer had sent XOFF or XON; the line
// functions act on a device only.
int EscapeCommFunction(int cid, int func);    // 0, or negative
// Sends one byte ahead of the queue, also while the peer's XOFF holds the
// queue (as the driver's own XON and XOFF); not during a break. With XON/XOFF
// input control on a target that the kernel holds back while it is not read
// (a pty: host), the XON and XOFF characters start and stop our reading
// instead of reaching the host.
int TransmitCommChar(int cid, char ch);       // 0, or negative
// The break state: a device's line goes to space; nothing is sent meanwhile.
// On a pseudo-terminal or a connection there is no line to break.
int SetCommBreak(int cid);                    // 0, or negative
int ClearCommBreak(int cid);                  // 0, or negative

// An addition to the Windows interface: the terminal type pty: hosts started from
// now on are told in TERM ("vt100" until set; a type the terminfo database
// lacks is told as "vt100").
void SetCommTerminalType(LPCSTR term);

// An addition to the Windows interface: the window size that a pty: host sees
// (rows, columns; 24 x 80 until set). It applies at once to an open port and
// to later opens of the same port; other kinds of target ignore it.
void SetCommWindowSize(int cid, int rows, int cols);
// An addition to the Windows interface: the character that a pty: host's terminal
// takes as erase (its VERASE; DEL until set), which should be what the
// Backspace key sends. It applies at once to an open port and to later
// opens of the same port; other kinds of target ignore it.
void SetCommEraseChar(int cid, char erase);

// ---- Additions to the Windows interface: choosing, losing and finding ports ----

// The target that `portName` opens for the rest of this run, in place of its
// [ports] value (nothing is written to the profile); null or "" restores
// the profile's value.
void SetCommTarget(LPCSTR portName, LPCSTR target);
// The target `portName` opens now: the run's own, else its [ports] value,
// else the default device. Returns its length (0 for a bad name).
int GetCommTarget(LPCSTR portName, LPSTR buf, int size);
// Why the last OpenComm failed, in words fit for a message after "COM1
// (DEVICE): " ("permission denied; on Debian, join the dialout group", "in
// use by PID 42 (minicom)"); "" when the error code says all there is.
int GetCommOpenFailure(LPSTR buf, int size);

// Opens the port's target again, as GetCommTarget names it now, keeping the
// port handle, its queues and its control block: for a target that went
// away (a host that ended, a closed connection, an unplugged device) or one
// whose [ports] value changed. The old target is let go first when it is
// gone or holds the same device; otherwise only once the new one is open.
// 0, or the OpenComm error code (GetCommOpenFailure tells why); on failure
// a target that was still there stays.
int ReopenComm(int cid);
// Reconnecting (off until asked for): when a device port's device goes
// away, the driver waits for the same name (a /dev/serial/by-id link when it
// was opened through one) to come back and reopens it with the same control
// block. The wait costs nothing: inotify on the device's directory.
int SetCommReconnect(int cid, BOOL on);

// The window told of what happens to a port's target: WM_COMMNOTIFY, wParam
// the port handle, lParam a CN_ bit set. Null: nobody.
#define WM_COMMNOTIFY 0x0044
#define CN_LOST 0x0100      // the target went away
#define CN_WAITING 0x0200   // with CN_LOST: waiting for the device to come back
#define CN_RETURNED 0x0400  // the target is open again
int SetCommNotifyWindow(int cid, HWND hwnd);
// The device a waiting port waits for ("" when it does not wait).
int GetCommWaitingDevice(int cid, LPSTR buf, int size);

// The serial devices of this machine, for a port chooser: the
// /dev/serial/by-id names first, then ttyUSB*, ttyACM* and the ttyS* that
// have a UART behind them, each sorted by name. The device directory is
// $TARVEK_DEVDIR when set (for tests), else /dev.
struct COMMDEVICE {
  char path[256];    // what a [ports] value names: /dev/serial/by-id/..., /dev/ttyUSB0
  char label[128];   // the readable part: "FTDI FT232R USB UART A50285BI (ttyUSB0)", "ttyUSB0"
  char holder[96];   // "in use by PID 42 (minicom)" when a live lock holds it, else ""
};
// Fills at most `max` entries; returns how many there are in all.
int EnumCommDevices(COMMDEVICE* list, int max);
// `hwnd` gets `message` (wParam 0, lParam 0) whenever devices come or go;
// a null window stops it.
void WatchCommDevices(HWND hwnd, UINT message);
