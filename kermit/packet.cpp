// Packets on the wire: building and writing one (with padding), writing the
// last one again, and the incremental reader that assembles a received
// packet from whatever bytes have arrived, over as many passes as it takes.
#include <cstring>

#include "kermit/krm.h"
#include "plat/comm.h"
#include "plat/user.h"
#include "shell/shell.h"

KRMPACKET krmRx;
KRMSENT krmSent;
KRMSHELL krmShell;

namespace {

enum ReaderState { kIdle, kHunt, kLen, kSeq, kType, kData, kCheck, kComplete };

void WritePadding() {
  if (krmLink.sPadCount <= 0) return;
  BYTE pad[94];
  int n = krmLink.sPadCount < 94 ? krmLink.sPadCount : 94;
  std::memset(pad, krmLink.sPadChar, n);
  KrmLineWrite(pad, n);  // a failed padding write only costs the padding
}

void StartPacketTimer() {
  if (!krmSettings.timer) return;
  SetTimer(krmShell.hwndMain, IDT_KRMPACKET, static_cast<UINT>(krmLink.timeout) * 1000u, KRMDOTIMEOUT);
}

// The reader's next byte: the first one not consumed in this pass.
BYTE PeekInput() {
  INPUTCURSOR* rx = krmShell.rxCursor;
  return rx->next[krmShell.passCount - rx->count];
}

void Consume() { --krmShell.rxCursor->count; }

void Verify() {
  BYTE covered[3 + KRM_MAXDATA];
  int data = krmRx.length > 0 ? krmRx.length : 0;
  std::memcpy(covered, krmRx.header, 3);
  std::memcpy(covered + 3, krmRx.data, data);
  if (!KrmCheckMatches(krmLink.chkLen, covered, 3 + data, krmRx.check)) krmRx.type = 'Q';
}

// One byte in states 1..7. False when the reader stops without it.
bool TakeByte(BYTE b) {
  KRMPACKET& p = krmRx;
  switch (p.state) {
    case kHunt:
      if (b == krmLink.rMark) {
        p.dataCount = p.checkCount = 0;
        p.data[0] = 0;
        p.state = kLen;
      }
      break;
    case kLen: {
      int len = b - krmLink.chkLen - 34;
      p.length = static_cast<INT16>(len > KRM_MAXDATA ? KRM_MAXDATA : len);
      p.header[0] = b;
      p.state = kSeq;
      break;
    }
    case kSeq:
      p.seq = static_cast<INT16>(KrmUnChar(b));
      p.header[1] = b;
      p.state = kType;
      break;
    case kType:
      p.type = b;
      p.header[2] = b;
      p.header[3] = 0;
      p.state = p.length != 0 ? kData : kCheck;
      break;
    case kData:
      if (p.dataCount < p.length) {
        p.data[p.dataCount++] = b;
        if (p.dataCount < p.length) break;
        p.data[p.dataCount] = 0;
        p.state = kCheck;
        break;
      }
      // A negative length: no data at all; this byte is the check's.
      p.data[0] = 0;
      p.state = kCheck;
      return TakeByte(b);
    case kCheck:
      if (p.checkCount < krmLink.chkLen) {
        p.check[p.checkCount++] = b;
        break;
      }
      // The byte after the check (normally the end-of-line) completes it.
      Verify();
      p.state = kComplete;
      break;
    case kComplete:
      // A second end-of-line is taken too; anything else waits for the next packet.
      if (b != krmLink.rEol) return false;
      break;
  }
  return true;
}

}  // namespace

int KrmLineWrite(const BYTE* bytes, int count) {
  if (!krmShell.commId || *krmShell.commId < 0) return -1;
  return WriteComm(*krmShell.commId, bytes, count);
}

void KrmFlushLine(BOOL output) {
  if (krmShell.commId && *krmShell.commId >= 0) {
    if (output) FlushComm(*krmShell.commId, 0);
    FlushComm(*krmShell.commId, 1);
  }
  if (krmShell.rxCursor) krmShell.rxCursor->count = 0;
}

int KrmSendPacket(BYTE type, int seq, int length, const BYTE* data) {
  if (length < 0) length = 0;
  if (length > KRM_MAXDATA) length = KRM_MAXDATA;
  BYTE* p = krmSent.bytes;
  int n = 0;
  p[n++] = krmLink.sMark;
  p[n++] = static_cast<BYTE>(KrmToChar(length + krmLink.chkLen + 2));
  p[n++] = static_cast<BYTE>(KrmToChar(seq));
  p[n++] = type;
  if (length) std::memcpy(p + n, data, length);
  n += length;
  KrmMakeCheck(krmLink.chkLen, p + 1, n - 1, p + n);
  n += krmLink.chkLen;
  p[n++] = krmLink.sEol;
  p[n] = 0;
  krmSent.length = n;
  WritePadding();
  return KrmLineWrite(p, n);
}

void KrmResend() {
  if (krmSent.length > 0) {
    WritePadding();
    KrmLineWrite(krmSent.bytes, krmSent.length);
  } else {
    // Nothing sent yet: ask for the packet that is awaited.
    KrmSendPacket('N', krm.seq, 0, nullptr);
  }
  KrmSetStatusNumber(KRMF_RETRIES, static_cast<DWORD>(krm.totalRetries));
}

BYTE KrmReadPacket() {
  KRMPACKET& p = krmRx;
  if (p.state == kComplete) {
    p.state = kIdle;
    KillTimer(krmShell.hwndMain, IDT_KRMPACKET);
    return p.type;
  }
  if (p.state == kIdle) {
    StartPacketTimer();
    p.state = kHunt;
  }
  INPUTCURSOR* rx = krmShell.rxCursor;
  while (rx && rx->count > 0) {
    bool wasComplete = p.state == kComplete;
    if (!TakeByte(PeekInput())) break;
    Consume();
    if (wasComplete) break;
  }
  if (p.state != kComplete) return '$';
  p.state = kIdle;
  KillTimer(krmShell.hwndMain, IDT_KRMPACKET);
  return p.type;
}
