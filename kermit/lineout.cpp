// Packets on their way to the port. The port's transmit queue is short (a
// classic packet fits it; a long one, or a window of them, does not): what
// it refuses waits here, in order, and goes on at every engine pass as the
// port makes room. Nothing written is ever lost on the way.
#include <cstring>
#include <vector>

#include "kermit/krm.h"
#include "plat/comm.h"

namespace {

std::vector<BYTE> waiting;  // bytes [head, end) are not yet the port's
size_t head = 0;

int Port() { return krmShell.commId ? *krmShell.commId : -1; }

}  // namespace

void KrmPushOutput() {
  if (head >= waiting.size()) return;
  if (Port() < 0) return;
  int n = WriteComm(Port(), waiting.data() + head, static_cast<int>(waiting.size() - head));
  if (n > 0) head += static_cast<size_t>(n);
  if (head >= waiting.size()) {
    waiting.clear();
    head = 0;
  }
}

int KrmQueueWrite(const BYTE* bytes, int count) {
  if (Port() < 0) return -1;
  if (count <= 0) return 0;
  int taken = 0;
  if (head >= waiting.size()) {
    taken = WriteComm(Port(), bytes, count);
    if (taken < 0) return taken;
    if (taken == count) return count;
  }
  if (head > 0 && head * 2 > waiting.size()) {
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(head));
    head = 0;
  }
  waiting.insert(waiting.end(), bytes + taken, bytes + count);
  return count;
}

void KrmDropOutput() {
  waiting.clear();
  head = 0;
}

BOOL KrmOutputPending() { return head < waiting.size(); }

int KrmLineMs(long bytes) {
  DCB dcb{};
  long baud = Port() >= 0 && GetCommState(Port(), &dcb) == 0 && dcb.BaudRate > 0 ? dcb.BaudRate : 9600;
  return static_cast<int>(bytes * 10000 / baud);
}
