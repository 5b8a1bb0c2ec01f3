#include "comm/lockfile.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>

#include "plat/comm.h"

namespace plat::comm {
namespace {

const char kLockDir[] = "/var/lock/";

// A lock file younger than this without a readable id is being written by
// its owner right now.
constexpr time_t kFreshSeconds = 5;

// Never destroyed: the exit handler may run after static destructors.
std::set<std::string>& held() {
  static auto* s = new std::set<std::string>;
  return *s;
}

void removeHeldLocks() {
  for (const std::string& p : held()) ::unlink(p.c_str());
  held().clear();
}

// The id in a lock file: ASCII (the usual form) or a binary int (old
// programs). 0 when there is none; -1 when the file cannot be read.
long readOwner(const std::string& path, struct stat& st) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buf[32];
  ssize_t n = ::read(fd, buf, sizeof buf - 1);
  bool statted = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (n < 0 || !statted) return -1;
  buf[n] = '\0';
  char* end = nullptr;
  long pid = std::strtol(buf, &end, 10);
  if (end != buf && pid > 0) return pid;
  if (n == static_cast<ssize_t>(sizeof(int))) {
    int bin;
    std::memcpy(&bin, buf, sizeof bin);
    if (bin > 0) return bin;
  }
  return 0;
}

enum class Owner { Alive, Stale };

// A process that has ended but has not been reaped yet (a zombie) still
// answers kill(pid, 0); it holds no port any more.
bool ended(long pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return false;
  size_t p = line.rfind(')');
  return p != std::string::npos && p + 2 < line.size() && (line[p + 2] == 'Z' || line[p + 2] == 'X');
}

Owner judge(const std::string& path) {
  struct stat st {};
  long pid = readOwner(path, st);
  if (pid < 0) return Owner::Alive;  // cannot tell: do not take the port away
  if (pid == 0) return time(nullptr) - st.st_mtime < kFreshSeconds ? Owner::Alive : Owner::Stale;
  if (pid == static_cast<long>(getpid())) return Owner::Alive;
  if ((::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) && !ended(pid)) return Owner::Alive;
  return Owner::Stale;
}

}  // namespace

std::string lockPathFor(const std::string& device) {
  std::string path = device;
  if (char* real = ::realpath(device.c_str(), nullptr)) {
    path = real;
    ::free(real);
  }
  std::string name;
  if (path.rfind("/dev/", 0) == 0)
    name = path.substr(5);
  else
    name = path.substr(path.find_last_of('/') + 1);
  for (char& c : name)
    if (c == '/') c = '_';
  return std::string(kLockDir) + "LCK.." + name;
}

int acquireLock(const std::string& device, std::string& lockPath) {
  std::string path = lockPathFor(device);
  lockPath.clear();
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      char text[16];
      int len = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
      bool ok = ::write(fd, text, static_cast<size_t>(len)) == len;
      ::close(fd);
      if (!ok) {
        ::unlink(path.c_str());
        return 0;  // a lock we cannot write protects nothing: go on without
      }
      static std::once_flag once;
      std::call_once(once, [] { std::atexit(removeHeldLocks); });
      held().insert(path);
      lockPath = path;
      return 0;
    }
    if (errno != EEXIST) return 0;  // the lock directory is not ours to write
    if (judge(path) == Owner::Alive) return IE_OPEN;
    ::unlink(path.c_str());  // stale: its owner is gone
  }
  return IE_OPEN;
}

void releaseLock(const std::string& lockPath) {
  if (lockPath.empty()) return;
  ::unlink(lockPath.c_str());
  held().erase(lockPath);
}

}  // namespace plat::comm
