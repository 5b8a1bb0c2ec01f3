// The engine's side of the packet layer: every packet the engine sends goes
// through here (a windowed transfer keeps a copy of it, and the wait for its
// answer starts afresh), the last one again on a retry, and the wait for
// the next packet, with the packet timer.
#include <chrono>

#include "kermit/engine.h"
#include "kermit/progress.h"
#include "plat/user.h"

namespace {

using Clock = std::chrono::steady_clock;

// When the packet timer runs out, and whether the next wait goes on towards
// that moment instead of starting a full period (after a packet the engine
// ignored: a stray packet must not put off the timeout). Every write starts
// a full period again.
Clock::time_point timerDue;
bool resumeTimer = false;

void StartPacketTimer() {
  bool resume = resumeTimer;
  resumeTimer = false;
  if (!krmSettings.timer) return;
  auto now = Clock::now();
  long long ms = static_cast<long long>(krmLink.timeout) * 1000 + KrmWaitAllowanceMs();
  if (resume) {
    ms = std::chrono::ceil<std::chrono::milliseconds>(timerDue - now).count();
    if (ms < 1) ms = 1;
  } else {
    timerDue = now + std::chrono::milliseconds(ms);
  }
  SetTimer(krmShell.hwndMain, IDT_KRMPACKET, static_cast<UINT>(ms), KRMDOTIMEOUT);
}

}  // namespace

int KrmSendPacket(BYTE type, int seq, int length, const BYTE* data) {
  resumeTimer = false;
  int r = KrmWritePacket(type, seq, length, data);
  KrmWindowNoteSent(type, seq);
  return r;
}

void KrmWriteAgain(const BYTE* bytes, int n) {
  resumeTimer = false;
  KrmWriteBuilt(bytes, n);
}

void KrmResend() {
  if (krmSent.length > 0) {
    KrmWriteAgain(krmSent.bytes, krmSent.length);
  } else {
    // Nothing sent yet: ask for the packet that is awaited.
    KrmSendPacket('N', krm.seq, 0, nullptr);
  }
  KrmCountRetry();
}

void KrmCountRetry() {
  ++krm.totalRetries;
  KrmSetStatusNumber(KRMF_RETRIES, static_cast<DWORD>(krm.totalRetries));
}

// The timer runs from the first read of a wait to the packet that ends it.
BYTE KrmReadPacket() {
  if (krmRx.state == KR_IDLE) StartPacketTimer();
  BYTE type = KrmAssemblePacket();
  if (krmRx.state == KR_IDLE) KillTimer(krmShell.hwndMain, IDT_KRMPACKET);
  if (type != '$' && type != 'T') krm.eotUnheard = FALSE;
  return type;
}

void KrmKeepPacketTimer(int withinMs) {
  resumeTimer = true;
  Clock::time_point latest = Clock::now() + std::chrono::milliseconds(withinMs);
  if (latest < timerDue) timerDue = latest;
}
