// Long packets and sliding windows: what this side offers after the ninth
// field of its Send-Init and what it takes from the peer's (the capability
// bits, the window size and the extended length), the header of a long
// packet, and the packet length and window in use, which fall back on a
// faulty line and grow back when it is clean again.
//
// The fields, as the protocol places them: CAPAS (position 10) is one or
// more bytes of six bits each, tochar'ed, the lowest bit saying that
// another capability byte follows; in the first, 2 is long packets and 4
// sliding windows. After the last capability byte come WINDO (the window
// size, tochar'ed) and MAXLX1, MAXLX2 (the longest extended length, as
// tochar(n / 95), tochar(n % 95)). A peer that takes long packets and names
// no length takes 500.
#include <cstdio>

#include "kermit/wire.h"

KRMEXT krmExt;

namespace {

constexpr int kCapLong = 2, kCapWindows = 4, kCapMore = 1;
constexpr int kUnnamedLong = 500;
// A long packet's length never falls below the classic one's. Data packets
// start at it and grow towards the length agreed as long as they go through
// at once: on a faulty line a long packet is hit more often than not, and
// one that was sent can only go again as it is (built again shorter under
// its number, it would corrupt the file should the peer take the first one
// after all). With a window the line stays as busy with short packets as
// with long ones, and one at a time the growth takes a few dozen packets.
constexpr int kShortestLong = 94;
constexpr int kCleanToGrow = 4;

int OurBits() { return krmSettings.windowSize > 1 ? kCapLong | kCapWindows : kCapLong; }

// The control characters that go prefixed even to a windowed peer: NUL,
// the marks and ends of line of both directions, XON and XOFF, Ctrl-C
// (three in a row stop some peers), the escapes of terminal servers and
// networks, DEL, and each of these with its high bit.
bool AlwaysPrefixed(const KRMLINK& L, int f) {
  switch (f) {
    case 0: case 1: case 3: case 10: case 13: case 15: case 16: case 17: case 19:
    case 24: case 26: case 27: case 28: case 29: case 30: case 127:
      return true;
  }
  return f == L.sMark || f == L.sEol || f == L.rMark || f == L.rEol;
}

}  // namespace

void KrmResetExtensions() {
  krmExt = KRMEXT{};
  krmExt.offered = krmSettings.longPackets != 0;
  krmExt.window = 1;
  krmExt.effWindow = 1;
}

int KrmMakeInitExtensions(BYTE* out) {
  const KRMEXT& x = krmExt;
  if (!x.offered || (x.peerSeen && !x.peerCapas)) return 0;
  // Answering: what both take; offering: what we take.
  int bits = x.peerSeen ? (x.longOn ? kCapLong : 0) | (x.window > 1 ? kCapWindows : 0) : OurBits();
  int window = x.peerSeen ? x.window : krmSettings.windowSize;
  int len = krmSettings.longPktlen;
  out[0] = static_cast<BYTE>(KrmToChar(bits));
  out[1] = static_cast<BYTE>(KrmToChar(window));
  out[2] = static_cast<BYTE>(KrmToChar(len / 95));
  out[3] = static_cast<BYTE>(KrmToChar(len % 95));
  out[4] = 0;
  return 4;
}

void KrmTakeInitExtensions(const BYTE* data, int length) {
  KRMEXT& x = krmExt;
  x.peerSeen = TRUE;
  x.peerCapas = length > 0;
  x.longOn = FALSE;
  x.window = x.effWindow = 1;
  if (!x.offered || length <= 0) return;
  int i = 0;
  int bits = KrmUnChar(data[0]) & 63;
  while (i < length && (KrmUnChar(data[i]) & kCapMore)) ++i;
  auto field = [&](int k) { return i + k < length ? KrmUnChar(data[i + k]) : -1; };
  if ((bits & kCapWindows) && (OurBits() & kCapWindows)) {
    int w = field(1);
    if (w > krmSettings.windowSize) w = krmSettings.windowSize;
    x.window = static_cast<INT16>(KrmInRange(w, 1, 31, 1));
    x.effWindow = x.window;
  }
  if (bits & kCapLong) {
    int hi = field(2), lo = field(3);
    int len = hi >= 0 && hi < 95 && lo >= 0 && lo < 95 ? hi * 95 + lo : kUnnamedLong;
    if (len > krmSettings.longPktlen) len = krmSettings.longPktlen;
    if (len > KRM_LONG_MAX) len = KRM_LONG_MAX;
    x.longOn = len > kShortestLong;
    x.longMax = static_cast<INT16>(len);
    x.longLen = kShortestLong;
  }
}

int KrmSendCapacity() {
  if (!krmExt.longOn) return KrmDataCapacity();
  // Room for the header fields of the peer's reading of the length too: some
  // count SEQ, TYPE and the long header in it, some do not.
  int n = krmExt.longLen - krmLink.chkLen - 5;
  int classic = KrmDataCapacity();
  return n > classic ? n : classic;
}

int KrmReceiveCapacity() { return krmExt.longOn ? KRM_LONG_MAX - 1 : KRM_MAXDATA; }

BOOL KrmBareControl(const KRMLINK& link, const KRMEXT& ext, BYTE e) {
  return ext.window > 1 && !AlwaysPrefixed(link, e & 127);
}

int KrmPacketHeader(BYTE* p, BYTE type, int seq, int length) {
  int counted = length + krmLink.chkLen;
  if (!krmExt.longOn || counted + 2 <= 94) {
    p[0] = static_cast<BYTE>(KrmToChar(counted + 2));
    p[1] = static_cast<BYTE>(KrmToChar(seq));
    p[2] = type;
    return 3;
  }
  p[0] = static_cast<BYTE>(KrmToChar(0));
  p[1] = static_cast<BYTE>(KrmToChar(seq));
  p[2] = type;
  p[3] = static_cast<BYTE>(KrmToChar(counted / 95));
  p[4] = static_cast<BYTE>(KrmToChar(counted % 95));
  KrmMakeCheck(1, p, 5, p + 5);
  return 6;
}

// Each trouble halves the window and the packet length; a few clean
// packets in a row give a packet of window back, and a quarter of length.
void KrmPacketTrouble() {
  KRMEXT& x = krmExt;
  x.cleanRun = 0;
  if (x.effWindow > 1) x.effWindow = static_cast<INT16>(x.effWindow / 2);
  if (x.longOn && x.longLen > kShortestLong) {
    int len = x.longLen / 2;
    x.longLen = static_cast<INT16>(len < kShortestLong ? kShortestLong : len);
  }
}

void KrmPacketFine() {
  KRMEXT& x = krmExt;
  if (++x.cleanRun < kCleanToGrow) return;
  x.cleanRun = 0;
  if (x.effWindow < x.window) ++x.effWindow;
  if (x.longOn && x.longLen < x.longMax) {
    int len = x.longLen + x.longLen / 4 + 1;
    x.longLen = static_cast<INT16>(len > x.longMax ? x.longMax : len);
  }
}

std::string KrmLinkSummary() {
  const KRMEXT& x = krmExt;
  if (!x.longOn && x.window <= 1) return "";
  char text[64];
  std::snprintf(text, sizeof text, "packets %d, window %d", x.longOn ? x.longMax : krmLink.sMaxl, x.window);
  return text;
}
