// A transfer from its start to its end: the commands of the Kermit menu,
// the reset at the start, the closing message at the end, failures with
// their error packet, the two timers, the cancel requests and the question
// before the program closes.
#include <cstring>

#include "kermit/kermit.h"
#include "kermit/krm.h"
#include "plat/comm.h"
#include "plat/user.h"
#include "shell/input.h"
#include "shell/shared.h"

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

// Runs the engine outside the input notification, consuming as the shell
// would, so that the shell's next read starts after what was taken.
void RunEngine() {
  INPUTCURSOR* rx = krmShell.rxCursor;
  INT16 before = rx ? rx->count : 0;
  KrmEngine();
  if (rx && rx->count > 0) rx->next += before - rx->count;
}

void StartCommand(int command, BYTE event) {
  krm.command = static_cast<INT16>(command);
  krm.pending = event;
  RunEngine();
}

// The transfer is over: no timers, no list, the menu as between transfers.
void Finish() {
  StopTimers();
  krm.sendList.clear();
  krm.nextName = 0;
  krm.active = FALSE;
  KrmMenuState(FALSE);
}

}  // namespace

void KrmSetSendList(std::vector<std::string> names) {
  krm.sendList = std::move(names);
  krm.nextName = 0;
}

// The send-file dialog builds the list. The list is released at the end of
// every transfer, so one that is already there was set on purpose (by a
// test or a tool) and is sent as it is.
int KrmChooseSendFiles(HWND owner) {
  if (!krm.sendList.empty()) return static_cast<int>(krm.sendList.size());
  int chosen = RunDialog(owner, KRMSENDFILEPROC, IDD_KRMSEND);
  if (chosen <= 0) krm.sendList.clear();
  return chosen > 0 ? static_cast<int>(krm.sendList.size()) : 0;
}

BOOL KrmTransferActive() { return krm.active; }

void KrmStartTransfer() {
  KrmResetLink(EightBitLine());
  KrmOpenStatusBox();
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
  krm.nextName = 0;
  krm.active = TRUE;
  KrmMenuState(TRUE);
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
  char caption[16];
  KrmLoadStatus(KRMS_SECTION, caption, sizeof caption);
  KrmShowStatusCounts();
  KrmFinishOutput();
  MessageBox(GetFocus(), text.c_str(), caption, MB_OK | MB_ICONINFORMATION);
  // The box kept the final counts in view while the message was up.
  KrmCloseStatusBox();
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

void KRMDOTIMEOUT(HWND hwnd, UINT, UINT id, DWORD) {
  if (id == IDT_KRMPACKET) {
    if (krmSettings.bell) MessageBeep(0);
    // A packet already complete (our own cancel among them) is not lost.
    if (krmRx.state != KR_COMPLETE) {
      krmRx.type = 'T';
      krmRx.state = KR_COMPLETE;
    }
  } else if (id == IDT_KRMDELAY) {
    krm.sendDelayPending = FALSE;
    KillTimer(hwnd, id);
  } else {
    KillTimer(hwnd, id);
  }
}

BOOL KrmCommand(HWND hwnd, WORD command) {
  if (command < KRM_RECEIVE || command > KRM_SET_PACKETS) return FALSE;
  bool busy = krm.active;
  switch (command) {
    case KRM_RECEIVE:
      if (!busy) StartCommand(KRM_RECEIVE, 'v');
      break;
    case KRM_SEND:
      if (busy) break;
      krm.command = KRM_SEND;
      if (KrmChooseSendFiles(hwnd) > 0) StartCommand(KRM_SEND, 's');
      break;
    case KRM_CANCEL_ABRUPTLY:
      if (busy) KrmCancelTransfer(KRMS_CANCELLED);
      break;
    case KRM_CANCEL_FILE:
      if (busy) krm.cancel = KC_FILE;
      break;
    case KRM_CANCEL_BATCH:
      if (busy) krm.cancel = KC_BATCH;
      break;
    case KRM_CANCEL_NICELY:
      if (busy) KrmCancelTransfer(KRMS_CANCELLED);
      break;
    case KRM_SET_PROTOCOL:
      if (!busy) KrmProtocolDialog(hwnd);
      break;
    case KRM_SET_PACKETS:
      if (!busy) KrmPacketsDialog(hwnd);
      break;
  }
  return TRUE;
}

int KrmQueryClose() {
  if (!krm.active) return IDYES;
  char text[80], caption[16];
  KrmLoadStatus(KRMS_ABORTQUESTION, text, sizeof text);
  KrmLoadStatus(KRMS_SECTION, caption, sizeof caption);
  if (MessageBox(GetFocus(), text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return IDNO;
  KrmSendError(KRMS_CANCELLED);
  KrmCloseFile(TRUE);
  // The peer has been told; should the close not happen after all (another
  // program refusing the end of the session), the terminal is back.
  Finish();
  KrmCloseStatusBox();
  return IDYES;
}
