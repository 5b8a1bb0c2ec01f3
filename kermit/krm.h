// The Kermit subsystem's own records and routines, shared by its files (and
// read by its tests): the settings of section [Kermit], the link values of
// the transfer, the received packet and the copy of the last one sent, the
// file being moved, and the engine's values.
//
// Code map:
//   settings.cpp   KrmInit: the Kermit menu, the icon, the 22 settings; writing them
//   checks.cpp     the three block checks
//   encode.cpp     data fields: KrmEncode, KrmDecode
//   sendinit.cpp   the Send-Init block: KrmMakeInit, KrmTakeInit
//   packet.cpp     KrmSendPacket, KrmResend, KrmReadPacket
//   localname.cpp  the name of a received file
//   received.cpp   a received file written safely: a temporary file, then its name
//   files.cpp      the file of the transfer, sending and receiving
//   table.cpp      the state table, as data
//   engine.cpp     the event source, the engine pass and its 16 actions
//   transfer.cpp   start, end, failure, timers, commands, closing question
//   status.cpp     the transfer-status fields, the menu state, the icon text
//   xferdlg.cpp    the transfer-status box
//   canceldlg.cpp  the cancel dialog
//   senddlg.cpp    the send-file dialog
//   settingsdlg.cpp the protocol-settings and packet-parameters dialogs
//   extensions.cpp long packets and sliding windows: their Send-Init fields,
//                  the long header, the packet length in use
//   lineout.cpp    packets on their way to the port, as fast as it takes them
//   window.cpp     the send and receive windows and their event source
#pragma once

#include <array>
#include <string>
#include <vector>

#include "plat/types.h"
#include "resources/stringids.h"

struct INPUTCURSOR;

// ---- Character transforms ----------------------------------------------------------
constexpr int KrmToChar(int x) { return x + 32; }
constexpr int KrmUnChar(int c) { return c - 32; }
constexpr int KrmCtl(int c) { return c ^ 64; }
// The printable characters that may serve as a prefix: 33..62 and 96..126.
constexpr bool KrmIsPrefixChar(int c) { return (c >= 33 && c <= 62) || (c >= 96 && c <= 126); }
// `v` when it lies in lo..hi, else `fallback`.
constexpr int KrmInRange(int v, int lo, int hi, int fallback) { return v >= lo && v <= hi ? v : fallback; }

// ---- Command, timer, status and field numbers ---------------------------------------
#define KRM_RECEIVE 10000
#define KRM_SEND 10001
#define KRM_CANCEL_ABRUPTLY 10002
#define KRM_CANCEL_FILE 10003
#define KRM_CANCEL_BATCH 10004
#define KRM_CANCEL_NICELY 10005
#define KRM_SET_PROTOCOL 10006
#define KRM_SET_PACKETS 10007

#define IDT_KRMPACKET 10200  // the packet timeout
#define IDT_KRMDELAY 10201   // the delay before the first packet of a send
#define IDT_KRMCOUNTS 10202  // showing the newest counts

// Status texts: KRMS_* (resources/stringids.h).

// Fields of the transfer-status box.
#define KRMF_LABEL 100
#define KRMF_FILE 101
#define KRMF_SAVEDAS 102
#define KRMF_BYTES 103
#define KRMF_PACKETS 104
#define KRMF_PERCENT 106
#define KRMF_RETRIES 107

#define KRM_MAXDATA 91        // longest data field of a packet
#define KRM_DECODED 94        // most bytes one decode call writes
#define KRM_LONG_MAX 9024     // longest extended length (data and check) of a long packet
// MARK .. EOL of the longest packet (a long one), and a NUL.
#define KRM_PACKET_BYTES (KRM_LONG_MAX + 8)

// ---- Settings (section [Kermit]) ---------------------------------------------------
struct KRMSETTINGS {
  INT16 timer, filewarn, verbose, discard, bell;  // 0: off
  INT16 blockCheck;  // 1..3
  INT16 sendDelay;   // seconds, 0..60
  INT16 retryLimit;  // 1..63
  BYTE sMark, rMark;
  INT16 sMaxpktlen, rMaxpktlen;
  INT16 sTimeOut, rTimeOut;
  INT16 sPadCount, rPadCount;
  BYTE sPadChar, rPadChar;
  BYTE sEol, rEol;
  BYTE sQuote, rQuote;
  // Beyond the classic packet: offered when on, with this length and window.
  INT16 longPackets;  // 0: classic packets only
  INT16 longPktlen;   // 95..9024
  INT16 windowSize;   // 1..31
};
extern KRMSETTINGS krmSettings;

// Reads the 22 settings with their read rules (part of KrmInit).
void KrmReadSettings();

// ---- Link values of the current transfer --------------------------------------------
struct KRMLINK {
  // Outbound: the packets this side sends. The peer's Send-Init replaces
  // them, but for the control prefix, which this side chooses and announces.
  BYTE sMark;
  INT16 sMaxl;
  INT16 timeout;  // seconds to wait for a packet
  INT16 sPadCount;
  BYTE sPadChar, sEol, sQuote, sQbin, sRept;
  // Inbound: the packets this side receives, advertised in its Send-Init,
  // but for the control prefix, which the peer announces in its own.
  BYTE rMark;
  INT16 rMaxl, rTime, rPadCount;
  BYTE rPadChar, rEol, rQuote, rQbin, rRept;
  BOOL qbinOn, reptOn;
  INT16 chkType;  // negotiated, 1..3
  INT16 chkLen;   // in use, 1..3
};
extern KRMLINK krmLink;

// The longest data field the peer takes in one packet with the check in use.
inline int KrmDataCapacity() {
  int n = krmLink.sMaxl - krmLink.chkLen - 2;
  return n < KRM_MAXDATA ? n : KRM_MAXDATA;
}

// Where the packet reader stands: between packets (idle: no wait for a
// packet has begun; hunting: waiting for a mark), inside one (each field,
// the long header's three), or with a packet complete, to be reported at
// the next read.
enum KRMREADER : INT16 {
  KR_IDLE,
  KR_HUNT,
  KR_LEN,
  KR_SEQ,
  KR_TYPE,
  KR_DATA,
  KR_CHECK,
  KR_COMPLETE,
  KR_LENX1,
  KR_LENX2,
  KR_HCHECK,
};

// The one received packet and the reader's state.
struct KRMPACKET {
  BYTE type;        // the TYPE byte, or 'Q' (bad check), 'T' (timeout), 'E' (own error)
  INT16 seq;        // unchar(SEQ), not reduced modulo 64
  INT16 length;     // data bytes; negative when LEN is too small for the check
  BYTE data[KRM_LONG_MAX + 1];  // still encoded, NUL after
  // LEN, SEQ, TYPE (and LENX1, LENX2, HCHECK of a long packet) and a NUL:
  // what the check covers first.
  BYTE header[7];
  INT16 headerLen;  // 3, or 6 for a long packet
  BYTE check[3];
  INT16 chkLen;     // this packet's check length: 1 for a Send-Init, else the one in use
  KRMREADER state;
  INT16 dataCount, checkCount;
  BOOL eolOwed;     // taken before the byte after its check came
};
extern KRMPACKET krmRx;

// The last packet built, MARK through EOL: the retransmission copy. Its
// length is kept apart, so that a mark of 0 is still a packet.
struct KRMSENT {
  BYTE bytes[KRM_PACKET_BYTES];
  int length;  // 0: nothing sent yet in this transfer
};
extern KRMSENT krmSent;

// What the packet layer needs of the shell: the main window, the receive
// buffer's cursor (the engine reads the buffer only through it), the port,
// and the count at the start of the pass.
struct KRMSHELL {
  HWND hwndMain;
  HINSTANCE hInst;
  INPUTCURSOR* rxCursor;
  INT16* commId;
  INT16 passCount;  // rxCursor->count when the engine pass began
  HMENU hMenu;      // the Kermit popup
  // Where packets go when set (a harness that plays the line, such as a
  // fuzzer); null: the port. Returns the bytes taken or a negative error.
  int (*lineWrite)(const BYTE* bytes, int count);
};
extern KRMSHELL krmShell;

// ---- Block checks (checks.cpp) -----------------------------------------------------------
// Over `n` bytes; the value the check characters carry.
UINT16 KrmSum12(const BYTE* p, int n);
UINT16 KrmCrc16(const BYTE* p, int n);
// Writes the 1, 2 or 3 check characters of `type` over header+data.
void KrmMakeCheck(int type, const BYTE* bytes, int n, BYTE* out);
// Whether the received check characters match the bytes.
BOOL KrmCheckMatches(int type, const BYTE* bytes, int n, const BYTE* check);

// ---- Data fields (encode.cpp) -----------------------------------------------------------
int KrmEncode(BYTE* out, const BYTE* src, int capacity, INT16* remaining);
int KrmDecode(BYTE* out, const BYTE* src, INT16* remaining);
// A text (a file name, an error message) as one data field, as much of it
// as the peer takes in one packet (KrmDataCapacity); the field's length.
int KrmEncodeText(BYTE* field, const std::string& text);
// The data of the packet just read, decoded (as much as one field holds).
std::string KrmReceivedText();

// ---- Send-Init (sendinit.cpp) ------------------------------------------------------------
// This side's block (out has room for KRM_MAXDATA + 1 bytes); its length.
int KrmMakeInit(BYTE* out);
void KrmTakeInit(const BYTE* data, int length);
// The link values from the settings, as at transfer start.
void KrmResetLink(BOOL eightBitLine);

// ---- Packets (packet.cpp) ----------------------------------------------------------------
int KrmSendPacket(BYTE type, int seq, int length, const BYTE* data);
void KrmResend();
BYTE KrmReadPacket();
// The next wait for a packet goes on towards the timeout already running
// instead of starting a new period (the engine ignored the packet just read),
// and ends within `withinMs` at the latest.
void KrmKeepPacketTimer(int withinMs);
// Milliseconds since the last packet was written.
int KrmSinceLastWrite();
// Writes to the line; the write's result.
int KrmLineWrite(const BYTE* bytes, int count);
// Flushes the port's receive queue (and its transmit queue with `output`)
// and drops the unconsumed input.
void KrmFlushLine(BOOL output);

// ---- Files (files.cpp, localname.cpp) ----------------------------------------------------
struct KRMFILE {
  int handle;  // 0 none, -1 the last open failed
  char fullPath[4096];
  DWORD bytesMoved;
  DWORD fileSize;  // 0xFFFFFFFF: no size known
};
extern KRMFILE krmFile;

int KrmOpenSend();
int KrmSendData();
int KrmSendEof(const char* data);
int KrmOpenReceive();
int KrmWriteData();
// Writes out what KrmWriteData still holds; 0 when the file cannot take it.
int KrmFlushData();
// Closes the file (flushing it first, unless it is deleted); 0 on failure.
int KrmCloseFile(BOOL discard);

// The local name for an announced name (no numbering); "" when none.
std::string KrmLocalName(const std::string& announced);
// The k-th numbered form of a name: FOO.TXT, 1 -> FOO00001.TXT.
std::string KrmNumberedName(const std::string& name, unsigned k);
// Creates the received file of `announced` in the current directory under a
// temporary name, and chooses the name it is to get: the local name
// (numbered under Filewarn when taken). The handle, or -1; `fullPath`
// receives the path of the name chosen.
int KrmCreateReceived(const std::string& announced, BOOL filewarn, char* fullPath, int size);
// After the handle is closed: a file that arrived `whole` takes the name
// chosen (without Filewarn over a file of that name); one that did not is
// kept under it only when it is free, else numbered. `fullPath` receives
// where it is. FALSE when it could take no name (it stays where it is).
BOOL KrmStoreReceived(BOOL whole, char* fullPath, int size);
// After the handle is closed: the file is deleted.
void KrmDropReceived();

// ---- Engine (table.cpp, engine.cpp, transfer.cpp) ----------------------------------------
// The engine's states: the rows of the state table. Each but idle waits for
// one kind of packet: receiving, the peer's; sending, the answer to ours.
enum KRMSTATE : INT16 {
  KS_IDLE,
  KS_RECV_INIT,  // the peer's Send-Init
  KS_RECV_FILE,  // a file header, or the end of the batch
  KS_RECV_DATA,  // data, or the end of the file
  KS_SEND_INIT,  // the acknowledgement of our Send-Init
  KS_SEND_FILE,  // ... of a file header
  KS_SEND_DATA,  // ... of data
  KS_SEND_EOF,   // ... of an end of file
  KS_SEND_EOT,   // ... of the end of the batch
  KRM_STATES,    // the number of rows
};

// The engine's actions: the cells of the state table (engine.cpp).
enum KRMACTION : INT16 {
  KA_NOT_AN_INPUT = -1,  // input 0 in all rows but the last: as KA_NONE
  KA_NONE,               // the engine reads the next input
  KA_START_SEND,
  KA_SEND_INIT,
  KA_START_RECEIVE,
  KA_INIT_ACKED,
  KA_HEADER_ACKED,
  KA_DATA_ACKED,
  KA_EOF_ACKED,
  KA_EOT_ACKED,
  KA_INIT_RECEIVED,
  KA_HEADER_RECEIVED,
  KA_DATA_RECEIVED,
  KA_EOF_RECEIVED,
  KA_EOT_RECEIVED,
  KA_WAIT,
  KA_ERROR_RECEIVED,
  KA_UNRECOGNIZED,
  KA_LAST = KA_UNRECOGNIZED,
};

// A cancel asked for and not yet carried out: the file, or the whole batch.
enum KRMCANCEL : INT16 { KC_NONE, KC_FILE, KC_BATCH };

struct KRMENGINE {
  KRMSTATE state;
  BYTE pending;   // 0, or 's', 'v', 'w'
  INT16 command;  // KRM_RECEIVE or KRM_SEND
  BOOL active;
  BOOL sendDelayPending;
  INT16 seq;
  INT16 retries;
  INT16 totalRetries;
  DWORD packetCount;
  KRMCANCEL cancel;
  std::vector<std::string> sendList;
  size_t nextName;  // the next entry of sendList to send
  std::string currentName;
  // Sending: retransmissions of the packet outstanding that may have crossed
  // it on the line (made on a timeout or on a repeated acknowledgement), and
  // second answers still due to those of the packet acknowledged last.
  INT16 blindResends, echoes;
  int exchangeMs;  // from the last write to the acknowledgement that followed
};
extern KRMENGINE krm;

// A row of 128 actions for each state; KrmAction reads a cell (any input of
// 128 or more is an unrecognised type).
constexpr int KRM_INPUTS = 128;
extern const std::array<KRMACTION, KRM_STATES * KRM_INPUTS> kKrmStateTable;
int KrmAction(int state, int input);

BYTE KrmNextEvent();
void KrmEngine();
void KrmStartTransfer();
void KrmEndTransfer(int statusId);
void KrmFail(int statusId);
int KrmSendEot();
// Advances the sequence number and counts the packet.
void KrmAdvance();
// Makes the received packet an error packet with the text of `statusId`.
void KrmOwnError(int statusId);
// Sends an error packet with the text of `statusId` (current sequence).
void KrmSendError(int statusId);
// Both: the peer is told, and the transfer ends with the text.
void KrmGiveUp(int statusId);
// A cancel: as KrmGiveUp, once the peer has answered the packet on its way
// when it takes one at a time.
void KrmCancelTransfer(int statusId);
void KRMDOTIMEOUT(HWND hwnd, UINT message, UINT id, DWORD time);

// The names to send, set before the Send... command runs (by the send-file
// dialog, or by a test). Each is a whole file name, opened as given and
// announced without its directory.
void KrmSetSendList(std::vector<std::string> names);
// The Send... command's choice of files: the number of names to send.
int KrmChooseSendFiles(HWND owner);

// ---- Settings dialogs (settingsdlg.cpp) -------------------------------------------------
// The protocol-settings and packet-parameters dialogs: 1 on OK, 0 on Cancel.
int KrmProtocolDialog(HWND owner);
int KrmPacketsDialog(HWND owner);
// Their procedures, for the templates below.
BOOL KRMPROTOCOL(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL KRMPACKETS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Writes the settings of the keys `keyIds` (KRMK_*),
// in that order, as decimal text into section [Kermit] (settings.cpp), then
// tells every top-level window that the section changed.
void KrmWriteSettings(const UINT* keyIds, int count);

#define IDD_KRMPROTOCOL 10003
#define IDD_KRMPACKETS 10004
#define IDC_KRM_SAVESETTINGS 110
// Protocol settings
#define IDC_KRM_BELL 400
#define IDC_KRM_TIMER 401
#define IDC_KRM_DISCARD 402
#define IDC_KRM_FILEWARN 403
#define IDC_KRM_SENDDELAY 405
#define IDC_KRM_RETRYLIMIT 406
#define IDC_KRM_VERBOSE 407
#define IDC_KRM_CHECK1 408  // 408 .. 410: block check 1 .. 3
#define IDC_KRM_CHECK3 410
// Packet parameters: the outbound list of a column, its inbound list one above.
#define IDC_KRM_SMARK 500
#define IDC_KRM_RMARK 501
#define IDC_KRM_SMAXPKTLEN 502
#define IDC_KRM_RMAXPKTLEN 503
#define IDC_KRM_STIMEOUT 504
#define IDC_KRM_RTIMEOUT 505
#define IDC_KRM_SPADCOUNT 506
#define IDC_KRM_RPADCOUNT 507
#define IDC_KRM_SPADCHAR 508
#define IDC_KRM_RPADCHAR 509
#define IDC_KRM_SEOL 510
#define IDC_KRM_REOL 511
#define IDC_KRM_SQUOTE 512
#define IDC_KRM_RQUOTE 513
#define IDC_KRM_LONGPACKETS 514  // "Long packets and windows"

// ---- Status box, menu, icon (status.cpp) ----------------------------------------------------
// Creates the transfer-status box over the hidden terminal windows, and
// destroys it (giving the terminal back); both only with Verbose on.
void KrmOpenStatusBox();
void KrmCloseStatusBox();
// The transfer-status box; null when none is shown.
HWND KrmStatusBox();
void KrmSetStatusText(int field, const char* text);
// A count (bytes, packets, percent, retries): shown within a short while,
// the newest value only. A minimised main window draws the packet count
// again then.
void KrmSetStatusNumber(int field, DWORD value);
// Shows the newest counts now (before the closing message).
void KrmShowStatusCounts();
// Grays the items a running transfer must not use, or the cancel items.
void KrmMenuState(BOOL running);
// The text of a status id, at most size-1 bytes.
void KrmLoadStatus(int statusId, char* buf, int size);

// ---- Transfer windows (senddlg.cpp, xferdlg.cpp, canceldlg.cpp) --------------------------
#define IDD_KRMSTATUS 10000  // the transfer-status box
#define IDD_KRMCANCEL 10001  // the cancel dialog
#define IDD_KRMSEND 10002    // the send-file dialog

// Cancel dialog: the four kinds, in the order of their commands below.
#define IDC_KRMCANCEL_FILE 200
#define IDC_KRMCANCEL_BATCH 201
#define IDC_KRMCANCEL_NICELY 202
#define IDC_KRMCANCEL_ABRUPTLY 203

// Send-file dialog.
#define IDC_KRMSEND_PATH 300   // the current directory
#define IDC_KRMSEND_PATTERN 301   // the search pattern (the edit field)
#define IDC_KRMSEND_FILES 302  // files of the current directory (several may be chosen)
#define IDC_KRMSEND_DIRS 303   // its subdirectories
#define IDC_KRMSEND_SEND 304

// The send-file dialog: ends with the number of files chosen (0: none,
// cancelled), which it has put into the send list.
BOOL KRMSENDFILEPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The transfer-status box (modeless); its Cancel button runs the cancel dialog.
BOOL KRMXFERDLGBOX(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The cancel dialog: YES posts the chosen cancel command to the main window.
BOOL KRMCANCELBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Shows one descendant of the main window with the show command `lParam`.
BOOL KRMHIDECHILDREN(HWND hwndChild, LPARAM lParam);

// ---- Long packets and sliding windows (extensions.cpp, lineout.cpp, window.cpp) ----------
// Beyond the classic packet, when both sides offer them in their Send-Init
// (the capability bits, the window size, the extended length): packets of
// up to 9,024 bytes with a length field of their own and a check of their
// header, and a window of up to 31 packets on their way at once.
struct KRMEXT {
  BOOL offered;    // this transfer offers them (the setting at its start)
  BOOL peerSeen;   // the peer's Send-Init was taken
  BOOL peerCapas;  // it had the capability field
  BOOL longOn;     // both sides take long packets
  INT16 longMax;   // the longest extended length the peer takes (and we send)
  INT16 longLen;   // the extended length of the data packets built now
  INT16 window;    // negotiated, 1..31
  INT16 effWindow; // in use now: smaller after errors, back with clean packets
  INT16 cleanRun;  // packets answered without trouble since the last one
};
extern KRMEXT krmExt;

// At transfer start, from the settings.
void KrmResetExtensions();
// This side's fields after the ninth of its Send-Init (none when it offers
// nothing, or answers a peer that offered nothing); their count.
int KrmMakeInitExtensions(BYTE* out);
// The peer's fields from the tenth on (`length` may be 0 or less).
void KrmTakeInitExtensions(const BYTE* data, int length);
// A window of more than one packet is in use.
inline BOOL KrmWindowed() { return krmExt.window > 1; }
// The data capacity of the next data packet this side builds.
int KrmSendCapacity();
// Whether data packets are filled to the brim (long packets), or, as the
// classic ones, to where a read would be cut short past half of it.
inline BOOL KrmFillWhole() { return krmExt.longOn; }
// The control byte `e` may go without a prefix: windowed peers take bare
// control characters but for those that a line or a peer could alter.
BOOL KrmBareControl(BYTE e);
// Writes LEN .. header of a packet with `length` data bytes at `p` (the
// byte after the mark); the header's length (3, or 6 for a long packet).
int KrmPacketHeader(BYTE* p, BYTE type, int seq, int length);
// The longest data field a received packet may have.
int KrmReceiveCapacity();
// A data packet had to go again / went through at once: the packet length
// and the window in use fall back, and grow back.
void KrmPacketTrouble();
void KrmPacketFine();
// The negotiated length and window, for the status box ("" when classic).
std::string KrmLinkSummary();

// Packets on their way to the port (lineout.cpp): what the port does not
// take at once waits here and follows at the next pass, in order.
int KrmQueueWrite(const BYTE* bytes, int count);
void KrmPushOutput();
void KrmDropOutput();
// Drops the packets that wait whole, keeping the end of the one begun.
void KrmDropWaitingPackets();
// At the end of a transfer: what waits goes to the port now (a moment at
// most: an error packet and the rest of a packet).
void KrmFinishOutput();
// Bytes of ours still wait here.
BOOL KrmOutputPending();
// Milliseconds the line needs for `bytes` at its speed.
int KrmLineMs(long bytes);
// How much longer than the timeout to wait for a packet: the line's time
// for what is on its way to the peer and for the packet that answers it.
int KrmWaitAllowanceMs();

// The event source of a windowed transfer (window.cpp).
BYTE KrmWindowNextEvent();
void KrmResetWindows();
// The packet just built (the last packet sent) is kept for the window: a
// data packet in its slot, an answer for a repeated packet.
void KrmWindowNoteSent(BYTE type, int seq);
// Writes a packet built earlier again, with padding (packet.cpp).
void KrmWriteAgain(const BYTE* bytes, int n);
