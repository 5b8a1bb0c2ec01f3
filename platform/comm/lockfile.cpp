#include "comm/lockfile.h"

#include <dirent.h>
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
#include <map>

#include "comm/target.h"
#include "plat/comm.h"

namespace plat::comm {
namespace {

const char kLockDir[] = "/var/lock/";

// A lock file younger than this without a readable id is being written by
// its owner right now.
constexpr time_t kFreshSeconds = 5;
// How long a lock whose owner has let go of the device may take to go.
constexpr int kLeavingMs = 100;

// The locks this process made, each with the file's inode: a lock is only
// removed while it is still the file we wrote, never one that another
// program made after taking ours over as stale. Never destroyed: the exit
// handler may run after static destructors.
std::map<std::string, ino_t>& held() {
  static auto* m = new std::map<std::string, ino_t>;
  return *m;
}

// The id in a lock file: ASCII (the usual form) or a binary int (old
// programs). 0 when there is none; -1 when the file cannot be read, -2
// when it is not there (any more).
long readOwner(const std::string& path, struct stat& st) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? -2 : -1;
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

// Still the file we wrote: our id in it (an inode number alone may be
// given to the next file at once).
void removeIfOurs(const std::string& path, ino_t ino) {
  struct stat st {};
  if (readOwner(path, st) == static_cast<long>(getpid()) && st.st_ino == ino) ::unlink(path.c_str());
}

void removeHeldLocks() {
  for (const auto& [path, ino] : held()) removeIfOurs(path, ino);
  held().clear();
}

// Leaving: a live owner that holds no descriptor of the device, while the
// device may be the one it locked: a program removes its lock just after it
// closed the device, so the lock may go in a moment.
enum class Owner { Alive, Stale, Gone, Leaving };

// A process that has ended but has not been reaped yet (a zombie) still
// answers kill(pid, 0); it holds no port any more.
bool ended(long pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return false;
  size_t p = line.rfind(')');
  return p != std::string::npos && p + 2 < line.size() && (line[p + 2] == 'Z' || line[p + 2] == 'X');
}

// The device's path with symbolic links resolved (as given when it cannot be).
std::string resolved(const std::string& device) {
  std::string path = device;
  if (char* real = ::realpath(device.c_str(), nullptr)) {
    path = real;
    ::free(real);
  }
  return path;
}

bool before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Whether process `pid` provably has no descriptor of device `rdev` open:
// its descriptor table can be read and none of them is that device.
bool provablyNotHolding(long pid, dev_t rdev) {
  std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;  // another user's process: cannot tell
  bool holding = false;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    struct stat st {};
    if (::stat((dir + "/" + e->d_name).c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == rdev) {
      holding = true;
      break;
    }
  }
  ::closedir(d);
  return !holding;
}

// A pseudo-terminal's number is given again only once every descriptor of
// the earlier one is closed, while the program that locked it may well
// still run. Its live lock names an earlier device of the number when the
// program has no descriptor of the device open and the device has changed
// since the lock was made. (The change time alone proves nothing: a chmod
// or chown of the slave, by mesg or a login, sets it.) Times within one
// clock tick prove no order either: the owner may just have closed the
// device it locked, and then removes its lock a moment later.
Owner judgeLiveOwner(const std::string& device, const struct stat& lock, long pid) {
  struct stat dev {};
  if (::stat(device.c_str(), &dev) != 0 || !S_ISCHR(dev.st_mode) || !isPtySlave(dev.st_rdev) ||
      !provablyNotHolding(pid, dev.st_rdev))
    return Owner::Alive;
  return before(lock.st_mtim, dev.st_ctim) ? Owner::Stale : Owner::Leaving;
}

// Whether the lock file goes away (or is replaced) within a moment.
bool vanishesSoon(const std::string& path) {
  struct stat first {};
  if (::stat(path.c_str(), &first) != 0) return true;
  for (int waited = 0; waited < kLeavingMs; waited += 5) {
    timespec ts{0, 5 * 1000 * 1000};
    nanosleep(&ts, nullptr);
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0 || now.st_ino != first.st_ino) return true;
  }
  return false;
}

bool alive(long pid) {
  return (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) && !ended(pid);
}

// A lock is stale when its owner has ended, when it names an earlier
// pseudo-terminal of the number, or when it has no readable owner and is
// not being written right now.
Owner judge(const std::string& path, const std::string& device) {
  struct stat st {};
  long pid = readOwner(path, st);
  if (pid == -2) return Owner::Gone;  // its owner has just removed it
  if (pid < 0) return Owner::Alive;  // cannot tell: do not take the port away
  if (pid == 0) return time(nullptr) - st.st_mtime < kFreshSeconds ? Owner::Alive : Owner::Stale;
  if (pid == static_cast<long>(getpid())) return Owner::Alive;
  if (!alive(pid)) return Owner::Stale;
  return judgeLiveOwner(device, st, pid);
}

}  // namespace

std::string lockPathFor(const std::string& device) {
  std::string path = resolved(device);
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
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      char text[16];
      int len = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
      struct stat st {};
      bool ok = ::write(fd, text, static_cast<size_t>(len)) == len && ::fstat(fd, &st) == 0;
      ::close(fd);
      if (!ok) {
        ::unlink(path.c_str());
        return 0;  // a lock we cannot write protects nothing: go on without
      }
      static std::once_flag once;
      std::call_once(once, [] { std::atexit(removeHeldLocks); });
      held()[path] = st.st_ino;
      lockPath = path;
      return 0;
    }
    if (errno != EEXIST) return 0;  // the lock directory is not ours to write
    Owner owner = judge(path, device);
    if (owner == Owner::Alive) return IE_OPEN;
    if (owner == Owner::Leaving && !vanishesSoon(path)) return IE_OPEN;
    if (owner == Owner::Stale) ::unlink(path.c_str());  // its owner is gone, or its device
  }
  return IE_OPEN;
}

long lockHolder(const std::string& device) {
  std::string path = lockPathFor(device);
  if (::access(path.c_str(), F_OK) != 0) return 0;
  Owner owner = judge(path, device);
  if (owner != Owner::Alive && owner != Owner::Leaving) return 0;
  struct stat st {};
  long pid = readOwner(path, st);
  return pid > 0 ? pid : 0;
}

std::string holderText(const std::string& device) {
  long pid = lockHolder(device);
  if (pid == 0) return {};
  std::ifstream f("/proc/" + std::to_string(pid) + "/comm");
  std::string program;
  std::getline(f, program);
  std::string text = "in use by PID " + std::to_string(pid);
  return program.empty() ? text : text + " (" + program + ")";
}

void releaseLock(const std::string& lockPath) {
  auto it = held().find(lockPath);
  if (it == held().end()) return;
  removeIfOurs(it->first, it->second);
  held().erase(it);
}

}  // namespace plat::comm
