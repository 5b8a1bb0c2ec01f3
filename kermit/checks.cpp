// The three block checks of a packet. Each covers LEN, SEQ, TYPE and the
// data as they stand on the wire; the MARK, the check itself and the EOL are
// not covered.
#include <array>

#include "kermit/wire.h"

UINT16 KrmSum12(const BYTE* p, int n) {
  unsigned s = 0;
  for (int i = 0; i < n; ++i) s += p[i];
  return static_cast<UINT16>(s & 0xFFF);
}

// CRC-16/KERMIT: the CCITT polynomial taken least significant bit first
// (0x8408), starting at 0, no final inversion; a byte at a time.
namespace {

constexpr std::array<UINT16, 256> CrcTable() {
  std::array<UINT16, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned c = b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x8408 : c >> 1;
    t[b] = static_cast<UINT16>(c);
  }
  return t;
}
constexpr std::array<UINT16, 256> kCrcTable = CrcTable();

}  // namespace

UINT16 KrmCrc16(const BYTE* p, int n) {
  unsigned c = 0;
  for (int i = 0; i < n; ++i) c = (c >> 8) ^ kCrcTable[(c ^ p[i]) & 0xFF];
  return static_cast<UINT16>(c);
}

namespace {

// The one-character check folds the two top bits of the sum back in.
int Check1(UINT16 s) { return (s + ((s & 192) >> 6)) & 63; }

}  // namespace

void KrmMakeCheck(int type, const BYTE* bytes, int n, BYTE* out) {
  if (type == 3) {
    UINT16 c = KrmCrc16(bytes, n);
    out[0] = static_cast<BYTE>(KrmToChar((c >> 12) & 15));
    out[1] = static_cast<BYTE>(KrmToChar((c >> 6) & 63));
    out[2] = static_cast<BYTE>(KrmToChar(c & 63));
  } else if (type == 2) {
    UINT16 s = KrmSum12(bytes, n);
    out[0] = static_cast<BYTE>(KrmToChar((s >> 6) & 63));
    out[1] = static_cast<BYTE>(KrmToChar(s & 63));
  } else {
    out[0] = static_cast<BYTE>(KrmToChar(Check1(KrmSum12(bytes, n))));
  }
}

BOOL KrmCheckMatches(int type, const BYTE* bytes, int n, const BYTE* check) {
  if (type == 3) {
    UINT16 got = static_cast<UINT16>((check[0] << 12) | ((check[1] - 32) << 6) | (check[2] - 32));
    return got == KrmCrc16(bytes, n);
  }
  if (type == 2) {
    int got = ((check[0] - 32) << 6) | (check[1] - 32);
    return got == KrmSum12(bytes, n);
  }
  // A check byte of 128 or more is negative as a signed byte: no match.
  return static_cast<INT8>(check[0]) - 32 == Check1(KrmSum12(bytes, n));
}
