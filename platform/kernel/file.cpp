// Files: OpenFile and the _l calls on POSIX descriptors.
//
// A handle is the descriptor itself. Descriptors 0..2 are never handed out
// (a program that closed its standard streams would otherwise get one and
// mix its files with them), and every descriptor is closed on exec, so a
// host program started on a pseudo-terminal inherits none of our files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "plat/kernel.h"

namespace {

bool currentDir(std::string* out) {
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return false;
  *out = cwd;
  free(cwd);
  return true;
}

// The absolute form of `name`, with "." and ".." resolved on the text alone
// (symbolic links are left for the kernel to follow).
bool absolutePath(std::string_view name, std::string* out) {
  std::string full;
  if (name.empty() || name[0] != '/') {
    if (!currentDir(&full)) return false;
    full += '/';
  }
  full += name;
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  out->clear();
  for (std::string_view p : parts) {
    *out += '/';
    *out += p;
  }
  if (out->empty()) *out = "/";
  return true;
}

int accessFlags(int mode) {
  switch (mode & 3) {
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return O_RDONLY;
  }
}

// open() for a file handle: retried on EINTR, directories refused, the
// descriptor kept above the standard streams. The opening itself never
// waits: without O_NONBLOCK a FIFO would hold the whole program in open()
// until another program opened its other end (for writing, a FIFO no one
// reads is refused with ENXIO). Reads and writes block as usual afterwards.
int openHandle(const char* path, int flags) {
  int fd;
  do fd = open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return HFILE_ERROR;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    errno = EISDIR;
    return HFILE_ERROR;
  }
  if (fd <= STDERR_FILENO) {
    int high = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    int saved = errno;
    close(fd);
    errno = saved;
    fd = high < 0 ? HFILE_ERROR : high;
  }
  return fd;
}

HFILE fail(OFSTRUCT* of, int err) {
  of->nErrCode = UINT(err);
  return HFILE_ERROR;
}

}  // namespace

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* of, UINT style) {
  OFSTRUCT scratch;
  if (!of) of = &scratch;
  of->cBytes = 255;  // the record's size does not fit its byte any more
  of->fFixedDisk = 1;
  of->nErrCode = 0;
  of->szPathName[0] = '\0';
  if (!fileName || !*fileName) return fail(of, ENOENT);
  std::string path;
  if (!absolutePath(fileName, &path)) return fail(of, errno);
  if (path.size() >= sizeof of->szPathName) return fail(of, ENAMETOOLONG);
  memcpy(of->szPathName, path.c_str(), path.size() + 1);

  if (style & OF_PARSE) return 0;
  if (style & OF_DELETE) return unlink(path.c_str()) == 0 ? 1 : fail(of, errno);
  int flags = accessFlags(int(style));
  if (style & OF_CREATE) {
    // A file made empty is made to be written: read access becomes both.
    if ((flags & O_ACCMODE) == O_RDONLY) flags = O_RDWR;
    flags |= O_CREAT | O_TRUNC;
  }
  int fd = openHandle(path.c_str(), flags);
  if (fd < 0) return fail(of, errno);
  if (style & OF_EXIST) {
    close(fd);
    return 1;
  }
  return fd;
}

HFILE _lopen(LPCSTR path, int readWrite) {
  if (!path || !*path) return HFILE_ERROR;
  return openHandle(path, accessFlags(readWrite));
}

HFILE _lcreat(LPCSTR path, int) {
  if (!path || !*path) return HFILE_ERROR;
  return openHandle(path, O_RDWR | O_CREAT | O_TRUNC);
}

// Reads until `count` bytes or the end of the file; fewer bytes only at the
// end (or when an error follows some bytes: the next call reports it).
UINT _lread(HFILE file, void* buf, UINT count) {
  if (file <= 0 || (!buf && count)) return UINT(-1);
  if (count > INT_MAX) count = INT_MAX;
  size_t done = 0;
  while (done < count) {
    ssize_t n = read(file, static_cast<char*>(buf) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done ? UINT(done) : UINT(-1);
    if (n == 0) break;
    done += size_t(n);
  }
  return UINT(done);
}

// Writes all of `buf`; fewer bytes mean the device is full. A count of 0
// writes nothing (it does not cut the file, unlike the DOS call).
UINT _lwrite(HFILE file, const void* buf, UINT count) {
  if (file <= 0 || (!buf && count)) return UINT(-1);
  if (count > INT_MAX) count = INT_MAX;
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(file, static_cast<const char*>(buf) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done ? UINT(done) : UINT(-1);
    done += size_t(n);
  }
  return UINT(done);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (file <= 0 || origin < 0 || origin > 2) return -1;
  off_t pos = lseek(file, off_t(offset), kWhence[origin]);
  if (pos < 0) return -1;
  if (pos > INT32_MAX) {  // moved, but the position has no 32-bit answer
    errno = EOVERFLOW;
    return -1;
  }
  return LONG(pos);
}

HFILE _lclose(HFILE file) {
  if (file <= 0) return HFILE_ERROR;
  // Linux releases the descriptor even when close() is interrupted.
  return close(file) == 0 || errno == EINTR ? 0 : HFILE_ERROR;
}

LONG GetFileSizeByPath(LPCSTR path) {
  struct stat st;
  if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX) return -1;
  return LONG(st.st_size);
}

int GetFileKindByPath(LPCSTR path) {
  struct stat st;
  if (!path || stat(path, &st) != 0) return FILEKIND_NONE;
  return S_ISREG(st.st_mode) ? FILEKIND_REGULAR : FILEKIND_OTHER;
}

BOOL DeleteFileByPath(LPCSTR path) { return path && unlink(path) == 0; }

int GetCurrentDir(LPSTR buf, int size) {
  std::string cwd;
  if (!buf || size <= 0 || !currentDir(&cwd) || cwd.size() + 1 > size_t(size)) return 0;
  memcpy(buf, cwd.c_str(), cwd.size() + 1);
  return int(cwd.size());
}

BOOL SetCurrentDir(LPCSTR path) { return path && *path && chdir(path) == 0; }
