// Kermit on the wire: the block checks, the data-field codec, the Send-Init
// block and its extensions (long packets, sliding windows), building and
// writing packets and the reader that assembles received ones, and the
// output queue in front of the port. The bottom layer of Kermit: it knows
// nothing of the engine that drives it or of the windows that show it.
//
//   checks.cpp     the three block checks
//   encode.cpp     data fields: KrmEncode, KrmDecode
//   sendinit.cpp   the Send-Init block: KrmMakeInit, KrmTakeInit
//   extensions.cpp long packets and sliding windows: their Send-Init fields,
//                  the long header, the packet length in use
//   packet.cpp     KrmWritePacket, KrmAssemblePacket
//   lineout.cpp    packets on their way to the port, as fast as it takes them
#pragma once

#include <string>

#include "plat/types.h"

struct INPUTCURSOR;

// ---- Character transforms ----------------------------------------------------------
constexpr int KrmToChar(int x) { return x + 32; }
constexpr int KrmUnChar(int c) { return c - 32; }
constexpr int KrmCtl(int c) { return c ^ 64; }
// The printable characters that may serve as a prefix: 33..62 and 96..126.
constexpr bool KrmIsPrefixChar(int c) { return (c >= 33 && c <= 62) || (c >= 96 && c <= 126); }
// `v` when it lies in lo..hi, else `fallback`.
constexpr int KrmInRange(int v, int lo, int hi, int fallback) { return v >= lo && v <= hi ? v : fallback; }

#define KRM_MAXDATA 91        // longest data field of a packet
#define KRM_DECODED 94        // most bytes one decode call writes
#define KRM_LONG_MAX 9024     // longest extended length (data and check) of a long packet
// MARK .. EOL of the longest packet (a long one), and a NUL.
#define KRM_PACKET_BYTES (KRM_LONG_MAX + 8)

// ---- Settings (section [Kermit]; read and written by settings.cpp) ------------------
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

// ---- Block checks (checks.cpp) -----------------------------------------------------------
// Over `n` bytes; the value the check characters carry.
UINT16 KrmSum12(const BYTE* p, int n);
UINT16 KrmCrc16(const BYTE* p, int n);
// Writes the 1, 2 or 3 check characters of `type` over header+data.
void KrmMakeCheck(int type, const BYTE* bytes, int n, BYTE* out);
// Whether the received check characters match the bytes.
BOOL KrmCheckMatches(int type, const BYTE* bytes, int n, const BYTE* check);

// ---- Data fields (encode.cpp) -----------------------------------------------------------
// With the prefixes of `link` (and, to a windowed peer, as `ext` says,
// control characters that go bare): up to `capacity` bytes of field at
// `out` from the *remaining bytes at `src`, whole elements only, and a NUL.
// Lowers *remaining by the bytes taken; the field's length.
int KrmEncode(const KRMLINK& link, const KRMEXT& ext, BYTE* out, const BYTE* src, int capacity,
              INT16* remaining);
// The *remaining field bytes at `src`, decoded with the prefixes the peer
// uses (`link`), at most KRM_DECODED bytes and a NUL at `out`. Lowers
// *remaining by the field bytes read; the bytes written.
int KrmDecode(const KRMLINK& link, BYTE* out, const BYTE* src, INT16* remaining);

// ---- Send-Init (sendinit.cpp) ------------------------------------------------------------
// This side's block (out has room for KRM_MAXDATA + 1 bytes); its length.
int KrmMakeInit(BYTE* out);
void KrmTakeInit(const BYTE* data, int length);
// The link values from the settings, as at transfer start.
void KrmResetLink(BOOL eightBitLine);

// ---- Long packets and sliding windows (extensions.cpp) ----------------------------------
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
BOOL KrmBareControl(const KRMLINK& link, const KRMEXT& ext, BYTE e);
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

// ---- Packets (packet.cpp) ----------------------------------------------------------------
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

// Builds the packet into krmSent and writes it (with padding); the write's result.
int KrmWritePacket(BYTE type, int seq, int length, const BYTE* data);
// Writes a packet built earlier again, with padding.
void KrmWriteBuilt(const BYTE* bytes, int n);
// Goes on assembling the received packet from the bytes under the cursor
// (consuming them): its type once it is complete, the reader then idle
// again; '$' while it is not.
BYTE KrmAssemblePacket();
// The wait for a packet ran out: the next read reports a timeout ('T'),
// unless a packet is complete already (our own cancel among them).
void KrmPacketTimedOut();
// Milliseconds since the last packet was written.
int KrmSinceLastWrite();
// Writes to the line; the write's result.
int KrmLineWrite(const BYTE* bytes, int count);
// Flushes the port's receive queue (and its transmit queue with `output`)
// and drops the unconsumed input.
void KrmFlushLine(BOOL output);

// ---- Packets on their way to the port (lineout.cpp) -------------------------------------
// What the port does not take at once waits here and follows at the next
// pass, in order.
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
