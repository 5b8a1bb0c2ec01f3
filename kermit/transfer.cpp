// A transfer from its start to its end: the engine run on the received
// bytes, the reset at the start, the closing message at the end, failures
// with their error packet, the timers' procedure and the cancel requests.
#include <cstring>

#include "kermit/engine.h"
#include "kermit/ids.h"
#include "kermit/kermit.h"
#include "kermit/progress.h"
#include "plat/comm.h"
#include "plat/user.h"
#include "shell/input.h"

KRMSTATUSSINK krmStatus;

namespace {

// The text of an error packet without one. (A string-table entry of its own
// would be the better home for it.)
const char kPeerErrorWithoutText[] = "Remote Kermit Error";

// The line's data bits, as the port is programmed.
BOOL EightBitLine() {
  DCB dcb{};
  if (!krmShell.commId || *krmShell.commId < 0 || GetCommState(*krmShell.commId, &dcb) < 0) return TRUE;
  return dcb.ByteSize == 8;
}

void StopTimers() {
  KillTimer(krmShell.hwndMain, IDT_KRMPACKET);
  KillTimer(krmShell.hwndMain, IDT_KRMDELAY);
  krm.sendDelayPending = FALSE;
}

// The transfer is over: no timers, no list.
void Finish() {
  StopTimers();
  krm.sendList.clear();
  krm.nextName = 0;
  krm.active = FALSE;
}

}  // namespace

// The engine pass reads the bytes through the cursor and only counts what
// it takes; the cursor then moves past them, so that the next read of the
// line starts after them.
void KrmEngine() {
  INPUTCURSOR* rx = krmShell.rxCursor;
  INT16 before = rx ? rx->count : 0;
  KrmEnginePass();
  if (rx) rx->next += before - rx->count;
}

void KrmStartCommand(int command) {
  krm.command = static_cast<INT16>(command);
  krm.pending = command == KRM_SEND ? 's' : 'v';
  KrmEngine();
}

void KrmSetSendList(std::vector<std::string> names) {
  krm.sendList = std::move(names);
  krm.nextName = 0;
}

BOOL KrmTransferActive() { return krm.active; }

void KrmStartTransfer() {
  KrmResetLink(EightBitLine());
  KrmResetWindows();
  KrmStatusStarted();
  krm.sendDelayPending = krmSettings.sendDelay > 0;
  if (krm.sendDelayPending)
    SetTimer(krmShell.hwndMain, IDT_KRMDELAY, static_cast<UINT>(krmSettings.sendDelay) * 1000u, KRMDOTIMEOUT);
  krmSent.length = 0;
  krmSent.bytes[0] = 0;
  krmFile.bytesMoved = 0;
  krmFile.fileSize = 0xFFFFFFFFu;
  krmFile.handle = 0;
  krm.currentName.clear();
  krmRx.state = KR_IDLE;
  krmRx.eolOwed = FALSE;
  krmRx.seq = 0;
  krm.seq = 0;
  krm.packetCount = 0;
  krm.retries = 0;
  krm.totalRetries = 0;
  krm.cancel = KC_NONE;
  krm.cancelAfterAnswer = 0;
  krm.nextName = 0;
  krm.active = TRUE;
  KrmFlushLine(TRUE);
}

void KrmEndTransfer(int statusId) {
  Finish();
  if (krmSettings.bell) MessageBeep(0);
  std::string text;
  if (statusId) {
    char loaded[KRM_DECODED + 1];
    KrmLoadStatus(statusId, loaded, sizeof loaded);
    text = loaded;
  } else {
    text = KrmReceivedText().c_str();  // up to a NUL in the peer's text
    // The peer's error packet gave no reason (or none that decodes): the
    // box must still say that the transfer failed.
    if (text.empty()) text = kPeerErrorWithoutText;
  }
  KrmShowStatusCounts();
  KrmFinishOutput();
  KrmStatusEnded(text.c_str());
}

void KrmAbandonTransfer() {
  KrmSendError(KRMS_CANCELLED);
  KrmCloseFile(TRUE);
  Finish();
  KrmStatusEnded(nullptr);
}

void KrmSendError(int statusId) {
  KrmDropWaitingPackets();  // packets not yet on the line are of no use any more
  char text[80];
  KrmLoadStatus(statusId, text, sizeof text);
  BYTE field[KRM_MAXDATA + 1];
  int n = KrmEncodeText(field, text);
  KrmSendPacket('E', krm.seq, n, field);
}

void KrmFail(int statusId) {
  KrmSendError(statusId);
  KrmEndTransfer(statusId);
}

int KrmSendEot() {
  KrmAdvance();
  return KrmSendPacket('B', krm.seq, 0, nullptr);
}

// The received packet becomes an error packet with our own text; the next
// read reports it and the engine ends the transfer showing it.
void KrmOwnError(int statusId) {
  char text[KRM_MAXDATA + 1];
  KrmLoadStatus(statusId, text, sizeof text);
  krmRx.type = 'E';
  krmRx.length = static_cast<INT16>(std::strlen(text));
  std::memcpy(krmRx.data, text, krmRx.length + 1);
  krmRx.state = KR_COMPLETE;
}

// The peer is told why (it would otherwise go on retrying for minutes; it
// may ignore the packet, which costs one packet), and the transfer ends at
// the next pass with the same text.
void KrmGiveUp(int statusId) {
  KrmSendError(statusId);
  KrmOwnError(statusId);
}

void KrmLoadStatus(int statusId, char* buf, int size) {
  LoadString(krmShell.hInst, static_cast<UINT>(statusId), buf, size);
}

int KrmEncodeText(BYTE* field, const std::string& text) {
  INT16 left = static_cast<INT16>(text.size() > 255 ? 255 : text.size());
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
  return KrmEncode(krmLink, krmExt, field, bytes, KrmDataCapacity(), &left);
}

std::string KrmReceivedText() {
  BYTE text[KRM_DECODED + 1];
  INT16 left = krmRx.length;
  int n = KrmDecode(krmLink, text, krmRx.data, &left);
  return std::string(reinterpret_cast<char*>(text), static_cast<size_t>(n));
}

void KRMDOTIMEOUT(HWND hwnd, UINT, UINT id, DWORD) {
  if (id == IDT_KRMPACKET) {
    if (krmSettings.bell) MessageBeep(0);
    KrmPacketTimedOut();
  } else if (id == IDT_KRMDELAY) {
    krm.sendDelayPending = FALSE;
    KillTimer(hwnd, id);
  } else {
    KillTimer(hwnd, id);
  }
}
