// Data bits and parity for a target that carries whole bytes (a host on a
// pseudo-terminal, a TCP connection, a device that refused the framing):
// the driver does what a UART would. Outgoing bytes are cut to the data
// bits and get the parity bit above them; incoming bytes lose everything
// above the data bits, and the parity bit is checked when asked.
#pragma once

#include <cstdint>

#include "plat/comm.h"

namespace plat::comm {

class Framing {
 public:
  // Passes every byte unchanged (8 data bits, or a device that frames).
  Framing() { set(8, NOPARITY); }
  void set(int byteSize, int parity);
  bool identity() const { return identity_; }
  uint8_t out(uint8_t b) const { return out_[b]; }
  // The data bits of a received byte; `bad` when its parity bit is wrong.
  uint8_t in(uint8_t b, bool& bad) const {
    bad = bad_[b];
    return in_[b];
  }

 private:
  uint8_t out_[256], in_[256];
  bool bad_[256];
  bool identity_ = true;
};

}  // namespace plat::comm
