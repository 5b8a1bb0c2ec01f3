// Sliding windows: the event source of a transfer whose two sides agreed on
// a window of more than one packet.
//
// Sending, the data packets of a file go out as long as the window has
// room; each waits in its slot until it is acknowledged, and only the one
// the peer asks for again (a NAK, a damaged answer, a timeout: the earliest
// unacknowledged) goes again. Answers come in the order the packets went,
// so an answer to a later packet says that the answer to an earlier one,
// sent before it, was lost: that one goes again at once. The engine sees
// the window as one packet: it sends the first data packet of a file, and
// is told of an acknowledgement only when the file's data is all answered
// (or a cancel stops it), so that the end of file follows every byte.
// File headers, ends of file and the end of the batch go one at a time.
//
// Receiving, a packet ahead of the one awaited (within the window) is kept,
// and the missing ones before it are asked for; the packets reach the
// engine in their order, each when its turn comes, so a file is written
// (and its end taken) only in order, every byte under its check. A packet
// of the window before (its answer was lost) is answered again.
#include <cstring>
#include <vector>

#include "kermit/engine.h"

namespace {

struct SendSlot {
  bool busy = false, acked = false;
  int retries = 0;
  unsigned stamp = 0;  // when it last went, in the order of sending
  std::vector<BYTE> bytes;
};

struct ReceiveSlot {
  bool busy = false;
  BYTE type = 0;
  std::vector<BYTE> data;
};

struct Windows {
  SendSlot out[64];
  int low = 0;    // the earliest slot still held
  int held = 0;   // slots held, from low on
  bool eof = false;
  unsigned stamp = 0;
  ReceiveSlot in[64];
  // Asking for a missing packet: whether it was, the packets that had
  // arrived by then, and whether a sound packet after it came since, which
  // shows its retransmission queued behind others.
  unsigned arrivals = 0;
  unsigned askedAt[64] = {};
  bool asked[64] = {}, streamed[64] = {};
  // Named by a damaged packet before it could be asked for.
  bool hinted[64] = {};
  std::vector<BYTE> answers[64];  // the last answer to each packet, as sent
} w;

int Mod(int s) { return ((s % 64) + 64) % 64; }

// Only the peer's asking (a NAK) and a timeout count towards the retry
// limit: a damaged answer, or a later answer that shows an earlier one
// lost, may have the same packet go once more for the same loss. The packet
// goes again as it was: built again shorter under the same number, it would
// corrupt the file should the peer take the first one after all (a copy
// still on its way, a peer that asked on its timeout).
void Resend(int s, bool counts = true) {
  SendSlot& slot = w.out[s];
  if (counts) ++slot.retries;
  KrmCountRetry();
  slot.stamp = ++w.stamp;
  KrmWriteAgain(slot.bytes.data(), static_cast<int>(slot.bytes.size()));
  KrmPacketTrouble();
}

// The slots of the window that are acknowledged at its start are let go.
void Rotate() {
  while (w.held > 0 && w.out[w.low].acked) {
    w.out[w.low].busy = false;
    w.low = Mod(w.low + 1);
    --w.held;
  }
}

// The earliest slot not yet acknowledged; -1 when none.
int Earliest() {
  for (int k = 0, s = w.low; k < w.held; ++k, s = Mod(s + 1))
    if (!w.out[s].acked) return s;
  return -1;
}

bool OverLimit(int s) { return s >= 0 && w.out[s].retries >= krmSettings.retryLimit; }

// Fills the window: data packets while it has room. False when the file
// cannot be read or a packet not written (the transfer has failed then).
bool Fill() {
  while (!w.eof && krm.cancel == KC_NONE && w.held < krmExt.effWindow) {
    int r = KrmSendData();
    if (r == 0) w.eof = true;
    if (r < 0) {
      KrmCloseFile(FALSE);
      KrmFail(KRMS_SENDDATA);
      return false;
    }
  }
  return true;
}

void Acknowledge(int s) {
  SendSlot& slot = w.out[s];
  if (!slot.busy || slot.acked) return;
  slot.acked = true;
  if (slot.retries == 0) KrmPacketFine();
  if (krmRx.length > 0 && krmRx.data[0] == 'X') krm.cancel = KC_FILE;
  if (krmRx.length > 0 && krmRx.data[0] == 'Z') krm.cancel = KC_BATCH;
  // Every earlier packet that went before this one was answered before it.
  for (int k = 0, j = w.low; j != s && k < w.held; ++k, j = Mod(j + 1))
    if (!w.out[j].acked && w.out[j].stamp < slot.stamp) Resend(j, false);
  Rotate();
}

// One packet outstanding (a file header, an end of file or of the batch).
// The input for the engine, or 0 to read on.
BYTE OnePacket(BYTE c) {
  int s = Mod(krmRx.seq);
  if (c == 'Y' && s == krm.seq) {
    krm.retries = 0;
    return 'Y';
  }
  if (c == 'N' && s == Mod(krm.seq + 1)) {
    krm.retries = 0;
    return 'Y';
  }
  bool again = (c == 'N' && s == krm.seq) || c == 'Q' || (c == 'T' && !KrmOutputPending());
  if (!again) return c != 'Y' && c != 'N' && c != 'T' && s == krm.seq ? c : 0;
  if (krm.retries >= krmSettings.retryLimit) return KrmRetryLimitReached();
  ++krm.retries;
  KrmResend();
  return 0;
}

BYTE SendSide() {
  for (;;) {
    if (krm.state != KS_SEND_DATA) w.eof = false;
    if (krm.state == KS_SEND_DATA) {
      if (!Fill()) return '$';
      // The file's data is all answered (or a cancel stopped it): the engine
      // goes on from the last acknowledgement. (The end of the file may
      // only show now, with the window empty: nothing is awaited then.)
      if (w.held == 0 && (w.eof || krm.cancel)) return 'Y';
    }
    BYTE c = KrmReadPacket();
    if (c == '$' || c == 'E') return c;
    if (krm.state != KS_SEND_DATA) {
      BYTE e = OnePacket(c);
      if (e) return e;
      continue;
    }
    int s = Mod(krmRx.seq);
    if (c == 'Y') {
      Acknowledge(s);
    } else if (c == 'N' && w.out[s].busy && !w.out[s].acked) {
      if (OverLimit(s)) break;
      Resend(s);
    } else if (c == 'N' && s == Mod(krm.seq + 1)) {
      // Asked for the packet after the last one sent: all of them arrived.
      for (int k = 0, j = w.low; k < w.held; ++k, j = Mod(j + 1)) w.out[j].acked = true;
      Rotate();
    } else if (c == 'Q' || (c == 'T' && !KrmOutputPending())) {
      int e = Earliest();
      if (c == 'T' && OverLimit(e)) break;
      if (e >= 0) Resend(e, c == 'T');
    } else if (c != 'Y' && c != 'N' && c != 'T' && s == krm.seq) {
      return c;
    }
  }
  // The peer is told: it would otherwise wait for its own retry limit.
  return KrmRetryLimitReached();
}

void Nak(int s) {
  KrmSendPacket('N', s, 0, nullptr);
  w.hinted[s] = false;
  w.asked[s] = true;
  w.askedAt[s] = w.arrivals;
  w.streamed[s] = false;
}

bool AskAgainDue(int t) {
  return !w.asked[t] || w.arrivals - w.askedAt[t] >= static_cast<unsigned>(krmExt.window);
}

// A missing packet is asked for once; again only when its retransmission
// should have come by now: a window's worth of packets arrived since, or
// the packets that came since were not others streaming ahead of it (the
// damaged packet may have been the retransmission itself). Asking for it
// with every damaged or early packet would have the sender send it once
// for each, and count each towards its retry limit. True when it is asked.
bool AskFor(int t) {
  if (!AskAgainDue(t) && w.streamed[t]) return false;
  Nak(t);
  return true;
}

// How far ahead of the packet awaited the farthest packet kept is; 0: none.
int FarthestKept() {
  int far = 0;
  for (int k = 1; k < krmExt.window; ++k)
    if (w.in[Mod(krm.seq + k)].busy) far = k;
  return far;
}

// A timeout, or a damaged packet: the earliest missing packet is asked for.
// A damaged packet's number, though not under its check, names the packet
// hit more often than not; when it is the earliest missing, or one missing
// between it and a packet kept (so surely sent: asking for one the sender
// has not sent yet would tell it that all it sent arrived), that one is
// asked for at once, once for each damaged copy; one ahead of those, once
// its turn comes (it may be the last one sent). True when a NAK went.
bool AskForDamaged() {
  if (krmRx.type == 'T') {
    Nak(krm.seq);  // the line is quiet: at once
    return true;
  }
  int named = Mod(krmRx.seq), ahead = Mod(named - krm.seq);
  if (ahead == 0 || (ahead < FarthestKept() && !w.in[named].busy)) {
    Nak(named);
    return true;
  }
  if (ahead < krmExt.window && !w.in[named].busy) w.hinted[named] = true;
  return AskFor(krm.seq);
}

// A packet ahead of the one awaited: kept, and the missing ones before it
// asked for.
void Keep(int s, int ahead) {
  ReceiveSlot& slot = w.in[s];
  if (!slot.busy) {
    slot.busy = true;
    slot.type = krmRx.type;
    int n = krmRx.length > 0 ? krmRx.length : 0;
    slot.data.assign(krmRx.data, krmRx.data + n);
  }
  for (int k = 0; k < ahead; ++k) {
    int t = Mod(krm.seq + k);
    if (w.in[t].busy) continue;
    if (AskAgainDue(t)) Nak(t);
    else w.streamed[t] = true;
  }
}

// A packet kept earlier whose turn has come, into the received packet.
BYTE Deliver(int s) {
  ReceiveSlot& slot = w.in[s];
  slot.busy = false;
  w.asked[s] = w.hinted[s] = false;
  krmRx.type = slot.type;
  krmRx.seq = static_cast<INT16>(s);
  krmRx.length = static_cast<INT16>(slot.data.size());
  if (!slot.data.empty()) std::memcpy(krmRx.data, slot.data.data(), slot.data.size());
  krmRx.data[krmRx.length] = 0;
  krm.retries = 0;
  return slot.type;
}

void AnswerAgain(int s) {
  KrmCountRetry();
  if (!w.answers[s].empty()) KrmWriteAgain(w.answers[s].data(), static_cast<int>(w.answers[s].size()));
  else KrmSendPacket('Y', s, 0, nullptr);
}

BYTE ReceiveSide() {
  for (;;) {
    // The reader is between packets: the received packet may be replaced.
    if (krmRx.state <= KR_HUNT && w.in[krm.seq].busy) return Deliver(krm.seq);
    if (w.hinted[krm.seq]) {
      Nak(krm.seq);
      KrmCountRetry();
    }
    BYTE c = KrmReadPacket();
    if (c == '$' || c == 'E') return c;
    if (c == 'T' || c == 'Q') {
      if (krm.retries >= krmSettings.retryLimit) return KrmRetryLimitReached();
      ++krm.retries;
      ++w.arrivals;
      if (AskForDamaged()) KrmCountRetry();
      if (c == 'T') return '$';
      continue;
    }
    if (c == 'N' || c == 'Y') continue;  // not a receiver's to take
    // A sound packet: the line works, the retries start again.
    krm.retries = 0;
    ++w.arrivals;
    int s = Mod(krmRx.seq);
    int ahead = Mod(s - krm.seq);
    w.hinted[s] = false;
    if (ahead == 0) {
      w.asked[s] = false;
      return c;
    }
    if (ahead < krmExt.window) Keep(s, ahead);
    else if (ahead >= 64 - krmExt.window) AnswerAgain(s);
  }
}

}  // namespace

void KrmResetWindows() { w = Windows{}; }

void KrmWindowNoteSent(BYTE type, int seq) {
  if (!KrmWindowed()) return;
  int s = Mod(seq);
  if (krm.state >= KS_SEND_INIT && type == 'D') {
    SendSlot& slot = w.out[s];
    if (w.held == 0) w.low = s;
    if (!slot.busy) ++w.held;
    slot.busy = true;
    slot.acked = false;
    slot.retries = 0;
    slot.stamp = ++w.stamp;
    slot.bytes.assign(krmSent.bytes, krmSent.bytes + krmSent.length);
  } else if (krm.state < KS_SEND_INIT && type == 'Y') {
    w.answers[s].assign(krmSent.bytes, krmSent.bytes + krmSent.length);
  }
}

BYTE KrmWindowNextEvent() { return krm.state >= KS_SEND_INIT ? SendSide() : ReceiveSide(); }

int KrmWaitAllowanceMs() {
  if (!krmExt.longOn && !KrmWindowed()) return 0;
  long bytes = 100;  // the answer
  if (krm.state >= KS_SEND_INIT) {
    for (int k = 0, s = w.low; k < w.held; ++k, s = Mod(s + 1))
      if (!w.out[s].acked) bytes += static_cast<long>(w.out[s].bytes.size());
    if (w.held == 0) bytes += krmSent.length;
  } else {
    bytes += krmExt.longOn ? krmSettings.longPktlen : 100;
  }
  return KrmLineMs(bytes);
}
