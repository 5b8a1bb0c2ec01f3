#include "comm/framing.h"

#include <bit>

namespace plat::comm {
namespace {

// The parity bit that goes with `data`; -1 for none.
int parityBit(unsigned data, int parity) {
  int odd = std::popcount(data) & 1;
  switch (parity) {
    case EVENPARITY: return odd;
    case ODDPARITY: return !odd;
    case MARKPARITY: return 1;
    case SPACEPARITY: return 0;
    default: return -1;
  }
}

}  // namespace

// Eight data bits leave no room for a parity bit in a byte: they pass
// unchanged whatever the parity.
void Framing::set(int byteSize, int parity) {
  if (byteSize < 5 || byteSize > 8) byteSize = 8;
  unsigned mask = (1u << byteSize) - 1;
  bool withParity = byteSize < 8 && parityBit(0, parity) >= 0;
  identity_ = byteSize == 8;
  for (unsigned b = 0; b < 256; ++b) {
    unsigned data = b & mask;
    int p = withParity ? parityBit(data, parity) : -1;
    out_[b] = static_cast<uint8_t>(data | (p > 0 ? 1u << byteSize : 0u));
    in_[b] = static_cast<uint8_t>(data);
    bad_[b] = p >= 0 && static_cast<int>((b >> byteSize) & 1) != p;
  }
}

}  // namespace plat::comm
