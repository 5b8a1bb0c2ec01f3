// The protocol engine: the event source that turns packets into inputs
// (sequence numbers, retransmissions, the retry limit), the pass that runs
// the state table, and the 16 actions.
#include <array>
#include <cstring>
#include <iterator>

#include "kermit/engine.h"
#include "kermit/progress.h"
#include "plat/comm.h"
#include "plat/user.h"
#include "shell/state.h"

KRMENGINE krm;

namespace {

enum Result { kContinue, kReturn };

// Sends Y with the current number and `data`, then advances.
int Acknowledge(const BYTE* data, int length) {
  int r = KrmSendPacket('Y', krm.seq, length, data);
  KrmAdvance();
  return r;
}

int AcknowledgeText(const char* text) {
  return Acknowledge(reinterpret_cast<const BYTE*>(text), static_cast<int>(std::strlen(text)));
}

// The next name of the send list; empty when there is none (or a batch
// cancel stops the list, and is then cleared).
std::string NextName() {
  if (krm.cancel == KC_BATCH) {
    krm.cancel = KC_NONE;
    return {};
  }
  if (krm.nextName >= krm.sendList.size()) return {};
  return krm.sendList[krm.nextName++];
}

Result Fail(int statusId) {
  KrmFail(statusId);
  return kReturn;
}

Result OpenNext(const std::string& name) {
  krm.currentName = name;
  if (KrmOpenSend() < 0) return Fail(KRMS_SENDOPEN);
  krm.state = KS_SEND_FILE;
  return kContinue;
}

// What follows an acknowledged data packet or file header: more data, or the
// end of the file.
Result SendMore() {
  int r = KrmSendData();
  if (r > 0) {
    krm.state = KS_SEND_DATA;
    return kContinue;
  }
  if (r < 0) {
    KrmCloseFile(FALSE);
    return Fail(KRMS_SENDDATA);
  }
  if (KrmSendEof("") < 0) return Fail(KRMS_SENDEOF);
  krm.state = KS_SEND_EOF;
  return kContinue;
}

// ---- The actions ------------------------------------------------------------------------

Result StartSend() {
  KrmStartTransfer();
  krm.echoes = krm.blindResends = 0;
  krm.exchangeMs = 0;
  krm.pending = 'w';
  return kContinue;
}

// Our own error packet (a cancel, the retry limit) waits in the reader.
bool OwnErrorWaiting() { return krmRx.state == KR_COMPLETE && krmRx.type == 'E'; }

Result SendInit() {
  if (krm.sendDelayPending) {
    // A cancel made meanwhile is read at once, not after the delay.
    if (OwnErrorWaiting()) return kContinue;
    krm.pending = 'w';
    return kReturn;
  }
  BYTE block[KRM_MAXDATA + 1];
  int n = KrmMakeInit(block);
  if (KrmSendPacket('S', krm.seq, n, block) < 0) return Fail(KRMS_SENDINIT);
  // Whatever arrived before the Send-Init is stale, and so is what the
  // reader held of it (but our own cancel). The transmit queue is left
  // alone: flushing it would throw away the Send-Init just written.
  KrmFlushLine(FALSE);
  if (!OwnErrorWaiting()) krmRx.state = KR_IDLE;
  krm.state = KS_SEND_INIT;
  return kContinue;
}

Result StartReceive() {
  KrmStartTransfer();
  krm.state = KS_RECV_INIT;
  return kContinue;
}

// The peer's Send-Init: the link values, and what the two sides agreed on
// beyond the classic packet, for the user to see.
void TakePeerInit() {
  KrmTakeInit(krmRx.data, krmRx.length);
  std::string summary = KrmLinkSummary();
  if (!summary.empty()) KrmStatusAgreed(summary.c_str());
}

Result InitAcknowledged() {
  TakePeerInit();
  krmLink.chkLen = krmLink.chkType;
  return OpenNext(NextName());
}

Result HeaderAcknowledged() {
  KrmSetStatusText(KRMF_SAVEDAS, KrmReceivedText().c_str());
  return SendMore();
}

Result DataAcknowledged() {
  if (krmRx.length > 0)
    krm.cancel = krmRx.data[0] == 'X' ? KC_FILE : krmRx.data[0] == 'Z' ? KC_BATCH : KC_NONE;
  if (krm.cancel) {
    if (krm.cancel == KC_FILE) krm.cancel = KC_NONE;
    if (KrmSendEof("D") < 0) return Fail(KRMS_SENDEOF);
    krm.state = KS_SEND_EOF;
    return kContinue;
  }
  return SendMore();
}

Result EofAcknowledged() {
  std::string name = NextName();
  if (!name.empty()) return OpenNext(name);
  if (KrmSendEot() < 0) return Fail(KRMS_SENDEOT);
  krm.eotUnheard = TRUE;
  krm.state = KS_SEND_EOT;
  return kContinue;
}

Result EotAcknowledged() {
  KrmEndTransfer(KRMS_DONE);
  return kReturn;
}

Result SendInitReceived() {
  TakePeerInit();
  BYTE block[KRM_MAXDATA + 1];
  int n = KrmMakeInit(block);
  Acknowledge(block, n);
  krmLink.chkLen = krmLink.chkType;
  krm.state = KS_RECV_FILE;
  return kContinue;
}

Result HeaderReceived() {
  if (!KrmOpenReceive()) return Fail(KRMS_OPEN);
  // The stored name, within what the peer accepts in one packet.
  BYTE field[KRM_MAXDATA + 1];
  int n = KrmEncodeText(field, krm.currentName);
  Acknowledge(field, n);
  krm.state = KS_RECV_DATA;
  return kContinue;
}

Result DataReceived() {
  if (!KrmWriteData()) {
    KrmCloseFile(TRUE);
    return Fail(KRMS_WRITE);
  }
  const char* answer = krm.cancel == KC_FILE ? "X" : krm.cancel == KC_BATCH ? "Z" : "";
  krm.cancel = KC_NONE;
  AcknowledgeText(answer);
  return kContinue;
}

Result EofReceived() {
  BOOL discard = krmRx.length > 0 && krmRx.data[0] == 'D';
  if (!discard && !KrmFlushData()) {
    KrmCloseFile(TRUE);
    return Fail(KRMS_WRITE);
  }
  if (!KrmCloseFile(discard)) return Fail(KRMS_CLOSE);
  AcknowledgeText("");
  krm.state = KS_RECV_FILE;
  return kContinue;
}

Result EotReceived() {
  AcknowledgeText("");
  KrmEndTransfer(KRMS_DONE);
  return kReturn;
}

Result Wait() { return kReturn; }

Result ErrorReceived() {
  KrmCloseFile(TRUE);
  KrmEndTransfer(0);
  return kReturn;
}

Result Unrecognized() {
  KrmCloseFile(TRUE);
  return Fail(KRMS_UNRECOGNIZED);
}

using Action = Result (*)();

struct NamedAction {
  KRMACTION action;
  Action run;
};
constexpr NamedAction kNamedActions[] = {
    {KA_START_SEND, StartSend},
    {KA_SEND_INIT, SendInit},
    {KA_START_RECEIVE, StartReceive},
    {KA_INIT_ACKED, InitAcknowledged},
    {KA_HEADER_ACKED, HeaderAcknowledged},
    {KA_DATA_ACKED, DataAcknowledged},
    {KA_EOF_ACKED, EofAcknowledged},
    {KA_EOT_ACKED, EotAcknowledged},
    {KA_INIT_RECEIVED, SendInitReceived},
    {KA_HEADER_RECEIVED, HeaderReceived},
    {KA_DATA_RECEIVED, DataReceived},
    {KA_EOF_RECEIVED, EofReceived},
    {KA_EOT_RECEIVED, EotReceived},
    {KA_WAIT, Wait},
    {KA_ERROR_RECEIVED, ErrorReceived},
    {KA_UNRECOGNIZED, Unrecognized},
};

static_assert(std::size(kNamedActions) == KA_LAST, "every action but KA_NONE has its routine");

// The actions by number, as the table's cells name them.
constexpr std::array<Action, KA_LAST + 1> ByNumber() {
  std::array<Action, KA_LAST + 1> t{};
  for (const NamedAction& a : kNamedActions) t[a.action] = a.run;
  return t;
}
constexpr std::array<Action, KA_LAST + 1> kActions = ByNumber();

}  // namespace

void KrmAdvance() {
  krm.seq = static_cast<INT16>((krm.seq + 1) % 64);
  ++krm.packetCount;
  KrmSetStatusNumber(KRMF_PACKETS, krm.packetCount);  // also on the minimised window
}

namespace {

bool Sending() { return krm.state >= KS_SEND_INIT; }

// The sender has its packet acknowledged (also by a NAK for the next one).
// A retransmission made on a timeout, or on the receiver's repeated
// acknowledgement of the previous packet, may have crossed the packet still
// on its way: a repeated acknowledgement is also the receiver's own timeout
// and its answer to a duplicate, not only its answer to a damaged packet. So
// the packet may arrive once more for each of them, and be answered once
// more. Counting too many costs a short wait (see the echo below); too
// few, a retransmission of the next packet on an echo, which makes an echo
// of its own, and so on for every packet after it. A retransmission on a
// damaged answer or on a NAK brings no second answer: the receiver has
// seen, or not seen, the packet, and says so once.
BYTE Acknowledged(BYTE c) {
  if (krm.state == KS_SEND_DATA && krm.retries == 0) KrmPacketFine();
  krm.exchangeMs = KrmSinceLastWrite();
  krm.echoes = krm.blindResends;
  krm.blindResends = 0;
  krm.retries = 0;
  return c;
}

constexpr BYTE kForeignType = 128;  // outside the table's columns: unrecognised

// The line went away for good (a host that ended, a connection closed; not
// a device the driver waits for to come back) and everything it brought
// has been read: no packet can come any more, and waiting for timeouts
// would only put off the end.
bool NothingMoreCanCome() {
  if (!shell.portLost || !krmShell.rxCursor || krmShell.rxCursor->count > 0) return false;
  if (!krmShell.commId || *krmShell.commId < 0) return true;
  char device[256];
  if (GetCommWaitingDevice(*krmShell.commId, device, sizeof device) > 0) return false;
  COMSTAT stat{};
  GetCommError(*krmShell.commId, &stat);
  return stat.cbInQue == 0;
}

// What a read brought, as the table takes it. The internal events share the
// table's columns with packet types: a packet of such a type is a type the
// table does not know, never the event (which would start a transfer over
// the one running). A timeout once the line is gone for good ends the
// transfer: nobody is left to tell.
BYTE AsTableEvent(BYTE c) {
  if (c == 's' || c == 'v' || c == 'w') return kForeignType;
  if (c == '$' && NothingMoreCanCome()) {
    KrmOwnError(KRMS_LINEGONE);
    return 'E';
  }
  return c;
}

// The answer (or the timeout) has come: the error packet goes numbered for
// the packet the peer waits for now, the next one when it took ours.
BYTE CancelNow(BYTE c) {
  int statusId = krm.cancelAfterAnswer;
  krm.cancelAfterAnswer = 0;
  if (c == 'E') return c;  // the peer ended it first
  bool taken = (c == 'Y' && krmRx.seq == krm.seq) || (c == 'N' && krmRx.seq == (krm.seq + 1) % 64);
  if (taken) krm.seq = static_cast<INT16>((krm.seq + 1) % 64);
  KrmGiveUp(statusId);
  return KrmReadPacket();
}

}  // namespace

// A peer that takes one packet at a time throws away what it has read
// beyond a packet once the packet is in: an error packet that follows ours
// on the line (a long one, still going out) before the peer answered it is
// lost there, and the peer, never told, retries until its own limit. So it
// waits for that answer (or the timeout), then goes as the packet the peer
// waits for. A receiving side's answer went long ago, and a windowed peer
// reads on: the error packet goes at once. The wait is short (the line's
// time for the packet and its answer, the last exchange's, a second), and
// bounded even with the packet timer off: a cancel always ends the transfer.
void KrmCancelTransfer(int statusId) {
  if (!Sending() || KrmWindowed() || krmSent.length == 0 || krm.sendDelayPending) {
    KrmGiveUp(statusId);
    return;
  }
  krm.cancelAfterAnswer = statusId;
  int ms = KrmLineMs(krmSent.length + 100) + 2 * krm.exchangeMs + 1000;
  SetTimer(krmShell.hwndMain, IDT_KRMPACKET, static_cast<UINT>(ms), KRMDOTIMEOUT);
}

BYTE KrmNextEvent() {
  if (krm.pending) {
    BYTE e = krm.pending;
    krm.pending = 0;
    return e;
  }
  if (krm.cancelAfterAnswer) {
    BYTE c = AsTableEvent(KrmReadPacket());
    return c == '$' ? c : CancelNow(c);
  }
  if (KrmWindowed() && krm.state >= KS_RECV_FILE) return AsTableEvent(KrmWindowNextEvent());
  for (;;) {
    BYTE c = AsTableEvent(KrmReadPacket());
    // An error packet counts whatever its number.
    if (c == '$' || c == 'E') return c;
    bool retry = c == 'N' || c == 'Q' || c == 'T';
    if (krmRx.seq == krm.seq && !retry) {
      if (Sending()) return Acknowledged(c);
      krm.retries = 0;
      return c;
    }
    if (Sending()) {
      // The second answer to a packet that arrived twice is an echo, not a
      // request: retransmitting on it would make every later packet go
      // twice, and be answered twice, for ever. It is passed over. The
      // answer to the packet outstanding follows an echo about as fast as
      // the last exchange went; when it does not, the echo was the
      // receiver's request after all (an answer to a damaged packet), and
      // the wait ends well before the timeout would.
      if (c == 'Y' && krmRx.seq == (krm.seq + 63) % 64 && krm.echoes > 0) {
        --krm.echoes;
        KrmKeepPacketTimer(2 * krm.exchangeMs + krmLink.timeout * 1000 / 8);
        continue;
      }
      if (c == 'T') krm.echoes = 0;
    }
    if (krm.retries >= krmSettings.retryLimit) return KrmRetryLimitReached();
    // A NAK for the next packet says that the current one arrived; but the
    // Send-Init is acknowledged only by the packet that carries the peer's
    // parameters.
    if (c == 'N' && krmRx.seq == (krm.seq + 1) % 64 && krm.state != KS_SEND_INIT) return Acknowledged('Y');
    ++krm.retries;
    if (krm.state == KS_SEND_DATA) KrmPacketTrouble();
    if (Sending() && c != 'N' && c != 'Q') ++krm.blindResends;
    KrmResend();
    return '$';
  }
}

// Every file was acknowledged when the end of the batch goes: each end of
// file is answered only once its file is whole and closed. A peer silent
// through every retransmission of the end (a live one, still waiting for
// it, would speak on its own timeouts) took it and left, its answer lost on
// the line (or the line is gone): nothing is missing, and a failure would
// be reported for a transfer that is complete. The peer is not told
// anything: an error packet could only fail a peer still waiting.
BYTE KrmRetryLimitReached() {
  if (krm.state == KS_SEND_EOT && krm.eotUnheard) return 'Y';
  KrmGiveUp(KRMS_RETRIES);
  return 'E';
}

void KrmEnginePass() {
  if (krmShell.rxCursor) krmShell.passCount = krmShell.rxCursor->count;
  KrmPushOutput();
  for (;;) {
    int a = KrmAction(krm.state, KrmNextEvent());
    if (a <= KA_NONE || a > KA_LAST) continue;
    if (kActions[a]() == kReturn) return;
  }
}
