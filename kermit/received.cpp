// Where a received file is written, so that nothing that exists is harmed.
//
// The file is written under a new temporary name in the target directory,
// created exclusively (a planted link or file of that name is never
// followed, never reused). Only a file that arrived whole takes its name:
// renamed over an existing file of that name when taken names are not
// numbered (Filewarn off), else under the first free numbered name. A file
// that failed and is kept takes its name only when no file has it, else the
// next free numbered name: it never replaces anything. Renaming puts a new
// entry in the directory, so a hard link or a symbolic link of the name
// leaves the file it leads to as it was.
//
// Every call works on the target directory through a descriptor taken when
// the file is created, so the names stay in that directory whatever the
// current directory becomes meanwhile. A platform file handle is the
// descriptor itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "kermit/engine.h"
#include "plat/kernel.h"

namespace {

constexpr unsigned kLastNumber = 99999999;  // eight digits fill the stem
constexpr int kTempTries = 100;

// The received file now being written.
struct Pending {
  int dir = -1;        // the target directory
  std::string temp;    // its temporary name there
  std::string local;   // the local name of the announced one
  std::string chosen;  // the name it is to get
  std::string dirPath;
  BOOL filewarn = FALSE;  // taken names are numbered around, never replaced
} pending;

bool Taken(int dir, const std::string& name) {
  struct stat st;
  return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;  // a dangling link is taken too
}

bool IsDirectory(int dir, const std::string& name) {
  struct stat st;
  return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Handles stay above the standard streams, as the platform's do.
int AboveStdStreams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

// A new file of a name no entry has; its descriptor, or -1.
int CreateTemp(int dir, std::string& name) {
  static unsigned serial = 0;
  for (int i = 0; i < kTempTries; ++i) {
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char text[40];
    std::snprintf(text, sizeof text, ".tarvek-%06x.part",
                  static_cast<unsigned>((now ^ (getpid() << 12)) + ++serial * 7919u) & 0xFFFFFF);
    int fd;
    do fd = openat(dir, text, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      name = text;
      return AboveStdStreams(fd);
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// The temporary file takes `name` only when no entry has it. 1: done;
// 0: the name is taken; -1: it cannot be renamed at all.
int RenameNoReplace(const std::string& name) {
  const char* from = pending.temp.c_str();
  if (renameat2(pending.dir, from, pending.dir, name.c_str(), RENAME_NOREPLACE) == 0) return 1;
  if (errno == EEXIST) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the no-replace rename: a second link fails on a
  // taken name as well; the temporary name goes after it.
  if (linkat(pending.dir, from, pending.dir, name.c_str(), 0) == 0) {
    unlinkat(pending.dir, from, 0);
    return 1;
  }
  if (errno == EEXIST) return 0;
  if (errno != EPERM && errno != EOPNOTSUPP) return -1;
  // Nor links: the last resort looks before it renames.
  if (Taken(pending.dir, name)) return 0;
  return renameat(pending.dir, from, pending.dir, name.c_str()) == 0 ? 1 : -1;
}

// Under `first`, or the first numbered form of the local name that is free.
bool StoreFree(const std::string& first, std::string& stored) {
  std::string name = first;
  for (unsigned k = 1;; ++k) {
    int r = RenameNoReplace(name);
    if (r > 0) {
      stored = name;
      return true;
    }
    if (r < 0 || k > kLastNumber) return false;
    name = KrmNumberedName(pending.local, k);
  }
}

void Forget() {
  if (pending.dir >= 0) close(pending.dir);
  pending = Pending{};
}

void PathOf(const std::string& name, char* fullPath, int size) {
  std::snprintf(fullPath, static_cast<size_t>(size), "%s/%s", pending.dirPath.c_str(), name.c_str());
}

}  // namespace

int KrmCreateReceived(const std::string& announced, BOOL filewarn, char* fullPath, int size) {
  if (pending.dir >= 0) KrmDropReceived();
  std::string local = KrmLocalName(announced);
  if (local.empty()) return -1;
  char dirPath[4096];
  if (GetCurrentDir(dirPath, sizeof dirPath) <= 0) return -1;
  int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  pending.dir = AboveStdStreams(dir);
  pending.dirPath = std::strcmp(dirPath, "/") == 0 ? "" : dirPath;
  pending.local = local;
  pending.chosen = local;
  pending.filewarn = filewarn;
  if (filewarn) {
    for (unsigned k = 1; Taken(pending.dir, pending.chosen) && k <= kLastNumber; ++k)
      pending.chosen = KrmNumberedName(local, k);
  } else if (IsDirectory(pending.dir, local)) {
    Forget();  // a directory is not a file to replace
    return -1;
  }
  int fd = pending.dir >= 0 ? CreateTemp(pending.dir, pending.temp) : -1;
  if (fd < 0) {
    Forget();
    return -1;
  }
  PathOf(pending.chosen, fullPath, size);
  return fd;
}

BOOL KrmStoreReceived(BOOL whole, char* fullPath, int size) {
  if (pending.dir < 0) return FALSE;
  std::string stored;
  bool ok;
  if (whole && !pending.filewarn) {
    ok = renameat(pending.dir, pending.temp.c_str(), pending.dir, pending.chosen.c_str()) == 0;
    if (ok) stored = pending.chosen;
    // Not over what cannot be replaced (a directory made meanwhile): as if
    // the name were taken.
    else ok = StoreFree(KrmNumberedName(pending.local, 1), stored);
  } else {
    ok = StoreFree(pending.chosen, stored);
  }
  // A file that cannot take any name stays where it is, under its
  // temporary name: the data is not thrown away on top of the failure.
  PathOf(ok ? stored : pending.temp, fullPath, size);
  Forget();
  return ok;
}

void KrmDropReceived() {
  if (pending.dir >= 0) unlinkat(pending.dir, pending.temp.c_str(), 0);
  Forget();
}
