/*
 * Gives each test a private profile and runs the event loop under a time limit. workDir creates
 * the directory on first use and points TARVEK_WININI into it, so it has to run before a port is
 * set. pumpUntil is the wait that readBytes builds on. SetUp and TearDown bracket a test by
 * installing and removing the notice sink, which collects into g_notices.
 */
#include "comm_fixture.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/comm/driver.h"
#include "platform/core/eventloop.h"
#include "plat/kernel.h"

namespace commtest {
namespace {

std::vector<std::string> g_notices;

// Caption and text are joined into one string, such as "Tarvek|COM1: the host program has ended.",
// so a test can compare both at once.
void recordNotice(const std::string& caption, const std::string& text) {
  g_notices.push_back(caption + "|" + text);
}

}  // namespace

const std::string& workDir() {
  static const std::string& dir = *new std::string([] {
    char tmpl[] = "/tmp/tarvek-comm-XXXXXX";
    std::string d = mkdtemp(tmpl);
    setenv("TARVEK_WININI", (d + "/WIN.INI").c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(workDir()); });
    return d;
  }());  // never destroyed: the exit handler still needs it
  return dir;
}

std::string pathIn(const std::string& name) { return workDir() + "/" + name; }

void setPort(const char* port, const std::string& target) {
  // Called for its side effect: the profile must be redirected before it is written.
  workDir();
  ASSERT_TRUE(WriteProfileString("ports", port, target.c_str()));
}

bool pumpUntil(const std::function<bool()>& done, int ms, int pollMs) {
  bool expired = false;
  // The timer also wakes the blocking processEvents below, so the wait ends even if nothing else
  // happens.
  int deadline = plat::loop::addTimer(ms, [&expired] { expired = true; });
  bool ok;
  for (;;) {
    if ((ok = done()) || expired) break;
    // The empty callback only makes the loop return so that done is asked again. An event may come
    // first, so the tick is cancelled each round.
    int tick = pollMs > 0 ? plat::loop::addTimer(pollMs, [] {}) : 0;
    plat::loop::processEvents(true);
    if (tick) plat::loop::cancelTimer(tick);
  }
  // The callback writes to the local variable expired, so the timer must not outlive this call.
  plat::loop::cancelTimer(deadline);
  return ok;
}

void pumpFor(int ms) {
  bool expired = false;
  int t = plat::loop::addTimer(ms, [&expired] { expired = true; });
  while (!expired) plat::loop::processEvents(true);
  plat::loop::cancelTimer(t);
}

std::string readBytes(int cid, size_t want, int ms) {
  std::string got;
  pumpUntil(
      [&] {
        char buf[512];
        // A negative count reports an error, but its magnitude is still the number of bytes read,
        // so they are kept. Reading goes on until the queue is empty, and the result can exceed
        // want.
        int n;
        while ((n = ReadComm(cid, buf, sizeof buf)) != 0) got.append(buf, static_cast<size_t>(abs(n)));
        return got.size() >= want;
      },
      ms);
  return got;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

int zombieChildren() {
  int count = 0;
  DIR* d = opendir("/proc");
  if (!d) return 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::string stat = fileText(std::string("/proc/") + e->d_name + "/stat");
    // The command name stands in parentheses and may itself contain spaces or ")", so parsing
    // starts after the last one: "7 (a) b) Z 5" yields state Z and parent 5.
    size_t close = stat.rfind(')');
    // A process that vanished since the directory was read gives an empty text and is skipped
    // here.
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() &&
        state == 'Z')
      ++count;
  }
  closedir(d);
  return count;
}

const std::vector<std::string>& notices() { return g_notices; }

void CommTest::SetUp() {
  workDir();
  g_notices.clear();
  plat::comm::setNoticeSink(recordNotice);
}

void CommTest::TearDown() {
  // Closes every id from 0 to 8, so a port left open by a failed assertion does not carry over
  // into the next test.
  for (int cid = 0; cid < 9; ++cid) CloseComm(cid);
  plat::comm::setNoticeSink(nullptr);
}

int CommTest::openCom1(const std::string& target, UINT inQueue, UINT outQueue) {
  setPort("COM1", target);
  return OpenComm("COM1", inQueue, outQueue);
}

}  // namespace commtest
