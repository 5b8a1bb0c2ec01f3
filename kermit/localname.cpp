// The name a received file is stored under, and its creation.
//
// The announced name comes from the peer, so it is handled as hostile: only
// its last component is kept, and a local name never begins with a dot, so
// it names a plain entry of the current directory and nothing above it.
// Creating never follows a symbolic link: under Filewarn a new file is
// created exclusively (a name taken meanwhile moves on to the next number);
// without Filewarn an existing regular file is truncated, but a link or
// anything that is not a regular file is refused.
//
// The platform's OpenFile can only create by following links, so this file
// opens the descriptor itself; a platform file handle is the descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kermit/krm.h"
#include "plat/kernel.h"

namespace {

constexpr unsigned kLastNumber = 99999999;  // eight digits fill the base

std::string LastComponent(const std::string& name) {
  size_t cut = name.find_last_of(":\\/");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The run of non-dot characters starting at or after `from`.
std::string NextRun(const std::string& s, size_t& from) {
  while (from < s.size() && s[from] == '.') ++from;
  size_t end = s.find('.', from);
  if (end == std::string::npos) end = s.size();
  std::string run = s.substr(from, end - from);
  from = end;
  return run;
}

bool Exists(const std::string& name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0;  // a dangling link is taken too
}

// Handles stay above the standard streams, as the platform's do.
int AboveStdStreams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

int OpenNoFollow(const std::string& name, int flags) {
  int fd;
  flags |= O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  do fd = open(name.c_str(), flags, 0666);
  while (fd < 0 && errno == EINTR);
  return AboveStdStreams(fd);
}

// Truncates an existing regular file, or makes a new one; never a link,
// a device, a pipe or a directory.
int CreateOrTruncate(const std::string& name) {
  int fd = OpenNoFollow(name, 0);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, 0);
  return fd;
}

int CreateNew(const std::string& name) {
  int fd = OpenNoFollow(name, O_EXCL);
  if (fd >= 0) fcntl(fd, F_SETFL, 0);
  return fd;
}

}  // namespace

std::string KrmLocalName(const std::string& announced) {
  std::string name = LastComponent(announced.substr(0, announced.find('\0')));
  // Control characters have no business in a file name (they would reach
  // the terminal of whoever lists the directory).
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
  size_t at = 0;
  std::string base = NextRun(name, at).substr(0, 8);
  std::string ext = NextRun(name, at).substr(0, 3);
  return ext.empty() ? base : base + "." + ext;
}

std::string KrmNumberedName(const std::string& name, unsigned k) {
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  std::string digits = std::to_string(k);
  base.resize(8, '0');
  base.replace(8 - digits.size(), digits.size(), digits);
  return base + ext;
}

int KrmCreateReceived(const std::string& announced, BOOL filewarn, char* fullPath, int size) {
  std::string name = KrmLocalName(announced);
  if (name.empty()) return -1;
  int fd = -1;
  std::string chosen = name;
  if (!filewarn) {
    fd = CreateOrTruncate(chosen);
  } else {
    for (unsigned k = 1; fd < 0; ++k) {
      if (!Exists(chosen)) {
        fd = CreateNew(chosen);
        if (fd < 0 && errno != EEXIST) return -1;
      }
      if (fd >= 0 || k > kLastNumber) break;
      chosen = KrmNumberedName(name, k);
    }
  }
  if (fd < 0) return -1;
  char dir[4096];
  int n = GetCurrentDir(dir, sizeof dir);
  std::snprintf(fullPath, static_cast<size_t>(size), "%s/%s", n > 1 ? dir : "", chosen.c_str());
  return fd;
}
