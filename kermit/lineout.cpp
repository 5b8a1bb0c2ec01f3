// Packets on their way to the port. The port's transmit queue is short (a
// classic packet fits it; a long one, or a window of them, does not): what
// it refuses waits here, in order, and goes on at every engine pass as the
// port makes room. Nothing written is ever lost on the way.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "kermit/wire.h"
#include "plat/comm.h"

namespace {

std::vector<BYTE> waiting;  // bytes [head, end) are not yet the port's
size_t head = 0;
// Each write that waits: where it ends in `waiting`, and whether the port
// took its first bytes at once.
struct Piece {
  size_t end;
  bool begun;
};
std::vector<Piece> pieces;

int Port() { return krmShell.commId ? *krmShell.commId : -1; }

}  // namespace

void KrmPushOutput() {
  if (head >= waiting.size()) return;
  if (Port() < 0) return;
  int n = WriteComm(Port(), waiting.data() + head, static_cast<int>(waiting.size() - head));
  if (n > 0) head += static_cast<size_t>(n);
  if (head >= waiting.size()) KrmDropOutput();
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
    std::erase_if(pieces, [](const Piece& p) { return p.end <= head; });
    for (Piece& p : pieces) p.end -= head;
    head = 0;
  }
  waiting.insert(waiting.end(), bytes + taken, bytes + count);
  pieces.push_back({waiting.size(), taken > 0});
  return count;
}

void KrmDropOutput() {
  waiting.clear();
  pieces.clear();
  head = 0;
}

void KrmDropWaitingPackets() {
  // The packet the port has begun is finished: cut short, it would swallow
  // the packet that follows it at a peer that reads by the length.
  size_t start = 0;
  for (const Piece& p : pieces) {
    if (p.end > head) {
      bool begun = p.begun || start < head;
      waiting.resize(begun ? p.end : start);
      pieces.erase(std::find_if(pieces.begin(), pieces.end(), [&](const Piece& q) { return q.end > waiting.size(); }),
                   pieces.end());
      if (head >= waiting.size()) KrmDropOutput();
      return;
    }
    start = p.end;
  }
  KrmDropOutput();
}

BOOL KrmOutputPending() { return head < waiting.size(); }

int KrmLineMs(long bytes) {
  DCB dcb{};
  long baud = Port() >= 0 && GetCommState(Port(), &dcb) == 0 && dcb.BaudRate > 0 ? dcb.BaudRate : 9600;
  return static_cast<int>(bytes * 10000 / baud);
}

// The peer is to get the transfer's last packets (an error packet above
// all) even when the program ends at once: they are handed to the port, and
// the port is given a moment to pass them on while the peer takes them.
void KrmFinishOutput() {
  using Clock = std::chrono::steady_clock;
  auto until = Clock::now() + std::chrono::seconds(2);
  auto moved = Clock::now();
  UINT last = 0;
  while (Port() >= 0 && Clock::now() < until) {
    KrmPushOutput();
    // The port passes its queue on as the line takes it (the program's
    // loop, which would have it do so, does not run here).
    EscapeCommFunction(Port(), SETXON);
    COMSTAT stat{};
    GetCommError(Port(), &stat);
    if (!KrmOutputPending() && stat.cbOutQue == 0) break;
    if (stat.cbOutQue != last) moved = Clock::now();
    else if (!KrmOutputPending() && Clock::now() - moved > std::chrono::milliseconds(100)) break;
    last = stat.cbOutQue;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  KrmDropOutput();
}
