// The Kermit engine: the state table and its actions, the event source
// (sequence numbers, retransmissions, the retry limit, sliding windows), the
// file of the transfer, a transfer from start to end, and the settings. It
// drives the wire (kermit/wire.h) and reports through the status sink
// (kermit/progress.h); it knows nothing of the windows.
//
//   table.cpp      the state table, as data
//   engine.cpp     the event source, the engine pass and its 16 actions
//   window.cpp     the send and receive windows and their event source
//   exchange.cpp   the engine's packets: sent, sent again, awaited with the timer
//   transfer.cpp   start, end, failure, the timers' procedure, cancels
//   files.cpp      the file of the transfer, sending and receiving
//   localname.cpp  the name of a received file
//   received.cpp   a received file written safely: a temporary file, then its name
//   settings.cpp   the settings of section [Kermit], read and written
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kermit/wire.h"
#include "plat/types.h"
#include "resources/stringids.h"

// ---- Timers -------------------------------------------------------------------------------
// (The status texts and the keys of section [Kermit], KRMS_* and KRMK_*, are
// in resources/stringids.h.)
#define IDT_KRMPACKET 10200  // the packet timeout
#define IDT_KRMDELAY 10201   // the delay before the first packet of a send

// ---- Settings (settings.cpp) --------------------------------------------------------------
// Reads the 22 settings and those beyond them with their read rules.
void KrmReadSettings();
// Writes the settings of the keys `keyIds` (KRMK_*), in that order, as
// decimal text into section [Kermit], then tells every top-level window that
// the section changed.
void KrmWriteSettings(const UINT* keyIds, int count);

// ---- Files (files.cpp, localname.cpp, received.cpp) ---------------------------------------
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

// ---- The state table (table.cpp) ----------------------------------------------------------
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

// A row of 128 actions for each state; KrmAction reads a cell (any input of
// 128 or more is an unrecognised type).
constexpr int KRM_INPUTS = 128;
extern const std::array<KRMACTION, KRM_STATES * KRM_INPUTS> kKrmStateTable;
int KrmAction(int state, int input);

// ---- The engine (engine.cpp, transfer.cpp) ------------------------------------------------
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
  // A cancel that waits for the peer's answer to the packet on its way (a
  // peer that takes one packet at a time): the text it ends with; 0: none.
  int cancelAfterAnswer;
  std::vector<std::string> sendList;
  size_t nextName;  // the next entry of sendList to send
  std::string currentName;
  // Sending: retransmissions of the packet outstanding that may have crossed
  // it on the line (made on a timeout or on a repeated acknowledgement), and
  // second answers still due to those of the packet acknowledged last.
  INT16 blindResends, echoes;
  int exchangeMs;  // from the last write to the acknowledgement that followed
  // The end of the batch went, and nothing at all (not even a damaged
  // packet) came back since.
  BOOL eotUnheard;
};
extern KRMENGINE krm;

BYTE KrmNextEvent();
// The retry limit is reached: the event that ends the transfer. The end of
// the batch unanswered by a peer silent ever since it went ends it done;
// anything else gives up ('E').
BYTE KrmRetryLimitReached();
// One engine pass over the received bytes: lowers rxCursor->count only
// (KrmEngine, kermit/kermit.h, then moves the cursor).
void KrmEnginePass();
// Starts the command KRM_RECEIVE or KRM_SEND (its send list set first).
void KrmStartCommand(int command);
void KrmStartTransfer();
void KrmEndTransfer(int statusId);
void KrmFail(int statusId);
// The program closes during the transfer: the peer is told, the file
// closed, and the transfer is over without a closing message.
void KrmAbandonTransfer();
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
// The procedure of both timers (the packet timeout and the send delay).
void KRMDOTIMEOUT(HWND hwnd, UINT message, UINT id, DWORD time);
// The text of a status id, at most size-1 bytes.
void KrmLoadStatus(int statusId, char* buf, int size);

// The names to send, set before the Send... command runs (by the send-file
// dialog, or by a test). Each is a whole file name, opened as given and
// announced without its directory.
void KrmSetSendList(std::vector<std::string> names);

// A text (a file name, an error message) as one data field, as much of it
// as the peer takes in one packet (KrmDataCapacity); the field's length.
int KrmEncodeText(BYTE* field, const std::string& text);
// The data of the packet just read, decoded (as much as one field holds).
std::string KrmReceivedText();

// ---- The engine's packets (exchange.cpp) --------------------------------------------------
// Every packet the engine sends: built and written (KrmWritePacket), kept
// for the window, and the wait for its answer starts afresh.
int KrmSendPacket(BYTE type, int seq, int length, const BYTE* data);
// A packet built earlier, written again (the window's copies).
void KrmWriteAgain(const BYTE* bytes, int n);
// The last packet again (a NAK when none was sent yet), counted as a retry.
void KrmResend();
// One more packet went again (or was asked for again): the transfer's count
// of retries, as the status box shows it.
void KrmCountRetry();
// The next packet (KrmAssemblePacket), waited for with the packet timer.
BYTE KrmReadPacket();
// The next wait for a packet goes on towards the timeout already running
// instead of starting a new period (the engine ignored the packet just read),
// and ends within `withinMs` at the latest.
void KrmKeepPacketTimer(int withinMs);

// ---- Sliding windows (window.cpp) ---------------------------------------------------------
// The event source of a windowed transfer.
BYTE KrmWindowNextEvent();
void KrmResetWindows();
// The packet just built (the last packet sent) is kept for the window: a
// data packet in its slot, an answer for a repeated packet.
void KrmWindowNoteSent(BYTE type, int seq);
// How much longer than the timeout to wait for a packet: the line's time
// for what is on its way to the peer and for the packet that answers it.
int KrmWaitAllowanceMs();
