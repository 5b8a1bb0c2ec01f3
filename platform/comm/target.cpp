/*
 * Default descriptor I/O and closing, which a kind of target may override.
 */
#include "comm/target.h"

#include <unistd.h>

namespace plat::comm {

Target::~Target() {
  if (fd_ >= 0) ::close(fd_);
}

ssize_t Target::readSome(void* buf, size_t n) { return ::read(fd_, buf, n); }

ssize_t Target::writeSome(const void* buf, size_t n) { return ::write(fd_, buf, n); }

void Target::release() {
  if (fd_ >= 0) ::close(fd_);
  // Keeps the destructor from closing the number again after its reuse.
  fd_ = -1;
}

}  // namespace plat::comm
