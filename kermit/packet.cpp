// Packets on the wire: building and writing one (with padding), writing one
// built earlier again, and the incremental reader that assembles a received
// packet from whatever bytes have arrived, over as many passes as it takes.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "kermit/wire.h"
#include "plat/comm.h"
#include "shell/input.h"

KRMPACKET krmRx;
KRMSENT krmSent;
KRMSHELL krmShell;

namespace {

using Clock = std::chrono::steady_clock;

// When the last packet was written.
Clock::time_point lastWrite;

// A packet goes out only when the peer waits for it: it answers the peer's
// packet, or follows a timeout. A hold on our output (an XOFF received) is
// then never the peer's: packets carry no bare control character, so it is a
// damaged byte, and left standing it would keep this packet and every later
// one from the peer, which waits for them, until a timeout here that may
// never come (each retransmission of the peer restarts our timer).
void LiftHold() {
  if (krmShell.commId && *krmShell.commId >= 0) EscapeCommFunction(*krmShell.commId, SETXON);
}

// Padding (if any), then the packet; the packet write's result.
int WritePacket(const BYTE* bytes, int n) {
  lastWrite = Clock::now();
  LiftHold();
  if (krmLink.sPadCount > 0) {
    BYTE pad[94];
    int count = krmLink.sPadCount < 94 ? krmLink.sPadCount : 94;
    std::memset(pad, krmLink.sPadChar, count);
    KrmLineWrite(pad, count);  // a failed padding write only costs the padding
  }
  return KrmLineWrite(bytes, n);
}

// The reader's next byte: the first one not consumed in this pass.
BYTE PeekInput() {
  INPUTCURSOR* rx = krmShell.rxCursor;
  return rx->next[krmShell.passCount - rx->count];
}

void Consume() { --krmShell.rxCursor->count; }

void Verify() {
  static BYTE covered[6 + KRM_LONG_MAX];
  int data = krmRx.length > 0 ? krmRx.length : 0;
  int h = krmRx.headerLen;
  std::memcpy(covered, krmRx.header, h);
  std::memcpy(covered + h, krmRx.data, data);
  if (!KrmCheckMatches(krmRx.chkLen, covered, h + data, krmRx.check)) krmRx.type = 'Q';
}

// A packet cut short on the line: its end-of-line came before its check was
// complete (no byte of a sound packet before the check's end is a control
// character). It is reported at once as a bad packet, not left waiting for
// bytes that will never come.
void CutShort() {
  krmRx.type = 'Q';
  krmRx.length = krmRx.dataCount;
  krmRx.data[krmRx.dataCount] = 0;
  krmRx.state = KR_COMPLETE;
}

void Complete() {
  Verify();
  krmRx.state = KR_COMPLETE;
}

void StartPacket() {
  krmRx.eolOwed = FALSE;
  krmRx.dataCount = krmRx.checkCount = 0;
  krmRx.data[0] = 0;
  krmRx.headerLen = 3;
  krmRx.state = KR_LEN;
}

// One byte, hunting or inside a packet. False when the reader stops without it.
bool TakeByte(BYTE b) {
  KRMPACKET& p = krmRx;
  bool checkDone = p.state == KR_CHECK && p.checkCount == p.chkLen;
  if (((p.state >= KR_LEN && p.state <= KR_CHECK) || p.state >= KR_LENX1) && !checkDone) {
    if (b == krmLink.rEol) {
      CutShort();
      return true;
    }
    // A mark inside a packet begins the next one: the interrupted packet is
    // lost on the line, and its bytes would only swallow its successor.
    if (b == krmLink.rMark) {
      StartPacket();
      return true;
    }
  }
  switch (p.state) {
    case KR_IDLE:  // (a read begins by hunting)
      break;
    case KR_HUNT:
      if (b == krmLink.rMark) StartPacket();
      break;
    case KR_LEN:
      p.header[0] = b;
      p.state = KR_SEQ;
      break;
    case KR_SEQ:
      p.seq = static_cast<INT16>(KrmUnChar(b));
      p.header[1] = b;
      p.state = KR_TYPE;
      break;
    case KR_TYPE: {
      p.type = b;
      p.header[2] = b;
      p.header[3] = 0;
      // A Send-Init always carries the one-character check: it may be
      // repeated after this side has switched to the negotiated check.
      p.chkLen = b == 'S' ? 1 : krmLink.chkLen;
      // A LEN of tochar(0) announces a long packet, once both sides take them.
      if (krmExt.longOn && p.header[0] == KrmToChar(0)) {
        p.state = KR_LENX1;
        break;
      }
      int len = p.header[0] - p.chkLen - 34;
      p.length = static_cast<INT16>(len > KRM_MAXDATA ? KRM_MAXDATA : len);
      p.state = p.length != 0 ? KR_DATA : KR_CHECK;
      break;
    }
    case KR_DATA:
      if (p.dataCount < p.length) {
        p.data[p.dataCount++] = b;
        if (p.dataCount < p.length) break;
        p.data[p.dataCount] = 0;
        p.state = KR_CHECK;
        break;
      }
      // A negative length: no data at all; this byte is the check's.
      p.data[0] = 0;
      p.state = KR_CHECK;
      return TakeByte(b);
    case KR_CHECK:
      if (p.checkCount < p.chkLen) {
        p.check[p.checkCount++] = b;
        break;
      }
      // The byte after the check (normally the end-of-line) completes it;
      // the mark of the next packet (its end-of-line was lost) is left to it.
      Complete();
      if (b == krmLink.rMark && b != krmLink.rEol) return false;
      break;
    case KR_COMPLETE:
      // A second end-of-line is taken too; anything else waits for the next packet.
      if (b != krmLink.rEol) return false;
      break;
    case KR_LENX1:
    case KR_LENX2:
      p.header[p.headerLen++] = b;
      p.state = p.state == KR_LENX1 ? KR_LENX2 : KR_HCHECK;
      break;
    case KR_HCHECK: {
      // The header's own check: a damaged length is never believed.
      p.header[p.headerLen++] = b;
      p.header[p.headerLen] = 0;
      int len = KrmUnChar(p.header[3]) * 95 + KrmUnChar(p.header[4]) - p.chkLen;
      if (!KrmCheckMatches(1, p.header, 5, &b) || len < 0 || len > KrmReceiveCapacity()) {
        CutShort();
        break;
      }
      p.length = static_cast<INT16>(len);
      p.state = p.length != 0 ? KR_DATA : KR_CHECK;
      break;
    }
  }
  return true;
}

// The data bytes that follow in this pass, as many at once as are plain
// (neither an end-of-line nor a mark, which TakeByte handles); how many.
int TakeDataRun() {
  KRMPACKET& p = krmRx;
  if (p.state != KR_DATA || p.dataCount >= p.length) return 0;
  INPUTCURSOR* rx = krmShell.rxCursor;
  const BYTE* at = &rx->next[krmShell.passCount - rx->count];
  const BYTE eol = krmLink.rEol, mark = krmLink.rMark;
  int want = std::min<int>(rx->count, p.length - p.dataCount);
  int k = 0;
  while (k < want && at[k] != eol && at[k] != mark) ++k;
  std::memcpy(p.data + p.dataCount, at, static_cast<size_t>(k));
  p.dataCount = static_cast<INT16>(p.dataCount + k);
  rx->count = static_cast<INT16>(rx->count - k);
  if (p.dataCount == p.length) {
    p.data[p.dataCount] = 0;
    p.state = KR_CHECK;
  }
  return k;
}

}  // namespace

void KrmPassOverLateEol() {
  // The last packets of a transfer (its error packet, say) may still wait
  // for room in the port.
  KrmPushOutput();
  INPUTCURSOR* rx = krmShell.rxCursor;
  if (!krmRx.eolOwed || !rx || rx->count <= 0) return;
  krmRx.eolOwed = FALSE;
  if (*rx->next == krmLink.rEol) {
    ++rx->next;
    --rx->count;
  }
}

int KrmLineWrite(const BYTE* bytes, int count) {
  if (krmShell.lineWrite) return krmShell.lineWrite(bytes, count);
  if (!krmShell.commId || *krmShell.commId < 0) return -1;
  return KrmQueueWrite(bytes, count);
}

void KrmFlushLine(BOOL output) {
  if (krmShell.commId && *krmShell.commId >= 0) {
    if (output) {
      FlushComm(*krmShell.commId, 0);
      KrmDropOutput();
    }
    FlushComm(*krmShell.commId, 1);
  }
  if (krmShell.rxCursor) krmShell.rxCursor->count = 0;
}

int KrmWritePacket(BYTE type, int seq, int length, const BYTE* data) {
  if (length < 0) length = 0;
  int most = krmExt.longOn ? KRM_LONG_MAX - krmLink.chkLen : KRM_MAXDATA;
  if (length > most) length = most;
  BYTE* p = krmSent.bytes;
  int n = 0;
  p[n++] = krmLink.sMark;
  n += KrmPacketHeader(p + n, type, seq, length);
  if (length) std::memcpy(p + n, data, length);
  n += length;
  KrmMakeCheck(krmLink.chkLen, p + 1, n - 1, p + n);
  n += krmLink.chkLen;
  p[n++] = krmLink.sEol;
  p[n] = 0;
  krmSent.length = n;
  return WritePacket(p, n);
}

int KrmSinceLastWrite() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastWrite).count();
  return ms > 60000 ? 60000 : static_cast<int>(ms);
}

void KrmWriteBuilt(const BYTE* bytes, int n) { WritePacket(bytes, n); }

void KrmPacketTimedOut() {
  if (krmRx.state == KR_COMPLETE) return;
  krmRx.type = 'T';
  krmRx.state = KR_COMPLETE;
}

BYTE KrmAssemblePacket() {
  KRMPACKET& p = krmRx;
  if (p.state == KR_COMPLETE) {
    p.state = KR_IDLE;
    return p.type;
  }
  if (p.state == KR_IDLE) p.state = KR_HUNT;
  INPUTCURSOR* rx = krmShell.rxCursor;
  while (rx && rx->count > 0) {
    if (TakeDataRun() > 0) continue;
    bool wasComplete = p.state == KR_COMPLETE;
    if (!TakeByte(PeekInput())) break;
    Consume();
    if (wasComplete) break;
  }
  // The whole packet is here but the byte after its check: it is taken now,
  // not when that byte comes. A lost end-of-line would otherwise cost a
  // timeout, and a slow line a character's time with every packet. The
  // end-of-line that follows is passed over as any byte between packets.
  if (p.state == KR_CHECK && p.checkCount == p.chkLen) {
    Complete();
    p.eolOwed = TRUE;
  }
  if (p.state != KR_COMPLETE) return '$';
  p.state = KR_IDLE;
  return p.type;
}
