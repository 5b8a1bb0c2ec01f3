// A faulty serial line for the Kermit tests and benchmarks: two
// pseudo-terminals whose master sides this program holds, with every byte
// written to one slave copied to the other, both ways. At a given rate per
// byte a byte is dropped or one of its bits is flipped (a fixed seed makes
// the faults repeatable for the same bytes), and the line can be paced to a
// baud rate (ten bits a byte, each direction on its own) and given a
// latency (each byte leaves no earlier than that after it came).
//
//   kermit_relay [--drop R] [--flip R] [--rate R] [--seed N] [--baud B] [--latency MS]
//
// --rate R is --drop R/2 --flip R/2. The relay prints the two slave paths,
// one per line ("A=/dev/pts/3", "B=/dev/pts/4"), then runs until it gets
// SIGTERM or SIGINT (or its parent ends), and prints its counts to standard
// error: bytes read, dropped and flipped each way; then, on a line of its
// own, when each way's first byte was read and its last byte written, in
// seconds since the relay started (-1 for a way that carried nothing):
// "times A->B FIRST LAST; B->A FIRST LAST". A benchmark times a transfer by
// them the same way whichever program is on either end. A last line says
// how long each end took, on average, from the last byte the relay wrote to
// it to the first byte of its answer, in microseconds:
// "answers A MICROSECONDS COUNT; B MICROSECONDS COUNT".
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

volatile sig_atomic_t stopRequested = 0;
void OnStop(int) { stopRequested = 1; }

struct Options {
  double drop = 0, flip = 0;
  unsigned long long seed = 1;
  long baud = 0;  // 0: unpaced
  double latencyMs = 0;
};

// One end: the master of a pseudo-terminal, and its slave held open raw so
// that nothing echoes before (or after) the program on it sets the line up.
struct End {
  int master = -1, slave = -1;
  std::string path;
};

// One direction: bytes read from `from`, faulted, queued and written to `to`
// no earlier than the pace allows.
struct Direction {
  End* from;
  End* to;
  std::mt19937_64 random;
  std::deque<unsigned char> queue;
  // When the bytes of the queue may leave, by runs read at once: {count, due}.
  std::deque<std::pair<size_t, Clock::time_point>> due;
  Clock::time_point nextDue;  // when the next byte may leave
  unsigned long long read = 0, dropped = 0, flipped = 0;
  Clock::time_point first{}, last{};  // the first byte read, the last written
  Clock::time_point unanswered{};     // a write to `to` not yet answered by it
  // How long the end this direction reads from took to answer.
  double answerSeconds = 0;
  unsigned long long answers = 0;
};

// `reading` has bytes from its end: they answer what `other` wrote there.
void NoteAnswer(Direction& reading, Direction& other) {
  if (other.unanswered == Clock::time_point{}) return;
  reading.answerSeconds += std::chrono::duration<double>(Clock::now() - other.unanswered).count();
  ++reading.answers;
  other.unanswered = {};
}

double MeanMicroseconds(const Direction& d) { return d.answers ? d.answerSeconds * 1e6 / d.answers : -1; }

const Clock::time_point relayStart = Clock::now();

double SinceStart(Clock::time_point t) {
  return t == Clock::time_point{} ? -1 : std::chrono::duration<double>(t - relayStart).count();
}

constexpr size_t kQueueLimit = 1 << 16;  // stop reading while this much waits

bool OpenEnd(End& e) {
  e.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (e.master < 0 || grantpt(e.master) != 0 || unlockpt(e.master) != 0) return false;
  const char* name = ptsname(e.master);
  if (!name) return false;
  e.path = name;
  e.slave = open(name, O_RDWR | O_NOCTTY);
  if (e.slave < 0) return false;
  termios t{};
  if (tcgetattr(e.slave, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(e.slave, TCSANOW, &t);
  }
  fcntl(e.master, F_SETFL, fcntl(e.master, F_GETFL) | O_NONBLOCK);
  return true;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--drop") o.drop = atof(v);
    else if (a == "--flip") o.flip = atof(v);
    else if (a == "--rate") o.drop = o.flip = atof(v) / 2;
    else if (a == "--seed") o.seed = strtoull(v, nullptr, 10);
    else if (a == "--baud") o.baud = atol(v);
    else if (a == "--latency") o.latencyMs = atof(v);
    else return false;
  }
  return o.drop >= 0 && o.flip >= 0 && o.drop + o.flip <= 1 && o.baud >= 0 && o.latencyMs >= 0;
}

void Take(Direction& d, const Options& o, const unsigned char* bytes, ssize_t n) {
  // An idle line keeps no credit: the first byte after a pause leaves now.
  auto now = Clock::now();
  if (d.first == Clock::time_point{}) d.first = now;
  if (d.queue.empty() && d.nextDue < now) d.nextDue = now;
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  size_t before = d.queue.size();
  for (ssize_t i = 0; i < n; ++i) {
    ++d.read;
    double r = chance(d.random);
    unsigned char b = bytes[i];
    if (r < o.drop) {
      ++d.dropped;
      continue;
    }
    if (r < o.drop + o.flip) {
      b ^= static_cast<unsigned char>(1u << (d.random() % 8));
      ++d.flipped;
    }
    d.queue.push_back(b);
  }
  auto at = now + std::chrono::microseconds(static_cast<long long>(o.latencyMs * 1000));
  if (d.queue.size() > before) d.due.emplace_back(d.queue.size() - before, at);
}

// The bytes at the front of the queue that may leave now; when more may
// (or the time of the first, when none may yet).
size_t Due(Direction& d, Clock::time_point now, Clock::time_point* next) {
  size_t n = 0;
  for (const auto& [count, at] : d.due) {
    if (at > now) {
      *next = at;
      return n;
    }
    n += count;
  }
  return n;
}

void Left(Direction& d, size_t n) {
  while (n > 0 && !d.due.empty()) {
    size_t k = std::min(n, d.due.front().first);
    d.due.front().first -= k;
    n -= k;
    if (d.due.front().first == 0) d.due.pop_front();
  }
}

void ReadSide(Direction& d, const Options& o) {
  unsigned char buf[4096];
  ssize_t n = read(d.from->master, buf, sizeof buf);
  if (n > 0) Take(d, o, buf, n);
}

// Writes what is due; the milliseconds until more is due (-1: nothing waits).
int WriteSide(Direction& d, const Options& o, Clock::time_point now) {
  if (d.queue.empty()) return -1;
  Clock::time_point firstDue{};
  size_t allowed = Due(d, now, &firstDue);
  if (allowed == 0) {
    auto wait = std::chrono::duration_cast<std::chrono::microseconds>(firstDue - now).count();
    return static_cast<int>(wait / 1000) + 1;
  }
  // Waiting for the latency is no idle time of the line: it earns no credit.
  if (!d.due.empty() && d.nextDue < d.due.front().second) d.nextDue = d.due.front().second;
  auto perByte = std::chrono::nanoseconds(o.baud ? 10'000'000'000LL / o.baud : 0);
  if (o.baud) {
    if (now < d.nextDue) {
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(d.nextDue - now).count();
      return static_cast<int>(wait) + 1;
    }
    size_t paced = static_cast<size_t>((now - d.nextDue) / perByte) + 1;
    if (paced < allowed) allowed = paced;
  }
  unsigned char buf[4096];
  size_t n = allowed < sizeof buf ? allowed : sizeof buf;
  for (size_t i = 0; i < n; ++i) buf[i] = d.queue[i];
  ssize_t w = write(d.to->master, buf, n);
  if (w > 0) {
    d.queue.erase(d.queue.begin(), d.queue.begin() + w);
    Left(d, static_cast<size_t>(w));
    d.nextDue += perByte * w;
    d.last = d.unanswered = Clock::now();
  } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
    d.queue.clear();  // the far side is gone: the line loses what it carried
    d.due.clear();
  }
  if (d.queue.empty()) return -1;
  return o.baud ? 1 : 5;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr, "usage: kermit_relay [--drop R] [--flip R] [--rate R] [--seed N] [--baud B] [--latency MS]\n");
    return 2;
  }
  End a, b;
  if (!OpenEnd(a) || !OpenEnd(b)) {
    std::perror("kermit_relay: pseudo-terminal");
    return 1;
  }
  signal(SIGTERM, OnStop);
  signal(SIGINT, OnStop);
  signal(SIGPIPE, SIG_IGN);
  prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that dies takes its line with it
  std::printf("A=%s\nB=%s\n", a.path.c_str(), b.path.c_str());
  std::fflush(stdout);

  Direction ab{&a, &b, std::mt19937_64(o.seed), {}, {}, Clock::now()};
  Direction ba{&b, &a, std::mt19937_64(o.seed * 2654435761u + 1), {}, {}, Clock::now()};
  while (!stopRequested) {
    pollfd fds[2] = {{a.master, 0, 0}, {b.master, 0, 0}};
    if (ab.queue.size() < kQueueLimit) fds[0].events |= POLLIN;
    if (ba.queue.size() < kQueueLimit) fds[1].events |= POLLIN;
    auto now = Clock::now();
    int waitAb = WriteSide(ab, o, now), waitBa = WriteSide(ba, o, now);
    int timeout = waitAb < 0 ? waitBa : waitBa < 0 ? waitAb : (waitAb < waitBa ? waitAb : waitBa);
    bool timed = o.baud || o.latencyMs > 0;
    if (!ab.queue.empty() && !timed) fds[1].events |= POLLOUT;
    if (!ba.queue.empty() && !timed) fds[0].events |= POLLOUT;
    if (poll(fds, 2, timeout) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      NoteAnswer(ab, ba);
      ReadSide(ab, o);
    }
    if (fds[1].revents & POLLIN) {
      NoteAnswer(ba, ab);
      ReadSide(ba, o);
    }
  }
  std::fprintf(stderr, "A->B read %llu dropped %llu flipped %llu; B->A read %llu dropped %llu flipped %llu\n",
               ab.read, ab.dropped, ab.flipped, ba.read, ba.dropped, ba.flipped);
  std::fprintf(stderr, "times A->B %.6f %.6f; B->A %.6f %.6f\n", SinceStart(ab.first), SinceStart(ab.last),
               SinceStart(ba.first), SinceStart(ba.last));
  std::fprintf(stderr, "answers A %.1f %llu; B %.1f %llu\n", MeanMicroseconds(ab), ab.answers, MeanMicroseconds(ba),
               ba.answers);
  return 0;
}
