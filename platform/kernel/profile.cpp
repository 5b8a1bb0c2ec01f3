// The profile functions on the one WIN.INI file.
//
// The parsed file is cached and re-used while the file on disk is unchanged
// (same inode, size and times), so the many reads at start-up parse it once.
// File times are coarse (a clock tick), so a file changed within the last
// two seconds is re-read and compared byte for byte before the cache is
// trusted: an outside edit is never missed, and is still parsed only once.
// Writes go to a temporary file in the same directory, which is flushed to
// disk and renamed over the profile: a crash at any moment leaves either the
// old or the new file, whole.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "kernel/ini.h"
#include "plat/kernel.h"

namespace {

using plat::ini::Document;

// A profile larger than this is not a profile: it reads as empty and is
// never overwritten.
constexpr off_t kMaxProfileBytes = 64 << 20;

struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  timespec mtime{}, ctime{};
  bool operator==(const Stamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

Stamp stampOf(const struct stat& st) {
  Stamp s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  s.ctime = st.st_ctim;
  return s;
}

// Changed so recently that another change in the same clock tick would leave
// the stamp as it is.
bool recent(const Stamp& s) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  time_t newest = s.mtime.tv_sec > s.ctime.tv_sec ? s.mtime.tv_sec : s.ctime.tv_sec;
  return now.tv_sec - newest < 2;
}

struct Cache {
  std::string path;
  bool loaded = false;    // the fields below describe `path`
  bool exists = false;    // the file was there
  bool readable = true;   // false: the file is there but could not be read
  bool trusted = false;   // an equal stamp proves an equal content
  Stamp stamp;
  std::string text;       // the file's bytes as last read or written
  Document doc;
};

std::mutex g_mutex;
Cache g_cache;
std::string g_pathForCaller;

std::string homeDir() {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

std::string currentPath() {
  const char* explicitPath = getenv("TARVEK_WININI");
  if (explicitPath && *explicitPath) return explicitPath;
  const char* xdg = getenv("XDG_CONFIG_HOME");
  // The base directory rules ignore a relative XDG_CONFIG_HOME.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tarvek/WIN.INI";
  std::string home = homeDir();
  if (home.empty()) return {};
  return home + "/.config/tarvek/WIN.INI";
}

// Reads a regular file whole. O_NONBLOCK: a FIFO in the profile's place must
// not hang the program (it is then refused as not a regular file).
bool readFile(const std::string& path, std::string* text, Stamp* stamp) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxProfileBytes;
  if (ok) {
    *stamp = stampOf(st);
    text->assign(size_t(st.st_size), '\0');
    size_t got = 0;
    for (;;) {
      if (got == text->size()) text->resize(got + 4096);  // the file grew meanwhile
      ssize_t n = read(fd, text->data() + got, text->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      got += size_t(n);
      if (got > size_t(kMaxProfileBytes)) {
        ok = false;
        break;
      }
    }
    text->resize(got);
  }
  close(fd);
  return ok;
}

void setEmpty(Cache& c, bool exists, bool readable) {
  c.loaded = true;
  c.exists = exists;
  c.readable = readable;
  c.trusted = false;
  c.stamp = Stamp{};
  c.text.clear();
  c.doc = Document();
}

void removeStaleTemporaries(const std::string& target);

// Brings the cache up to date with the file on disk.
Cache& current() {
  Cache& c = g_cache;
  std::string path = currentPath();
  if (path != c.path) {
    c.path = path;
    c.loaded = false;
    if (!path.empty()) removeStaleTemporaries(path);  // those of an earlier run
  }
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) {
    bool missing = !path.empty() && (errno == ENOENT || errno == ENOTDIR);
    setEmpty(c, false, missing);
    return c;
  }
  if (c.loaded && c.exists && c.trusted && c.stamp == stampOf(st)) return c;
  std::string text;
  Stamp stamp;
  if (!readFile(path, &text, &stamp)) {
    setEmpty(c, true, false);
    return c;
  }
  if (!(c.loaded && c.exists && text == c.text)) {
    c.doc = Document::parse(text);
    c.text = std::move(text);
  }
  c.loaded = c.exists = c.readable = true;
  c.stamp = stamp;
  c.trusted = !recent(stamp);
  return c;
}

int copyString(std::string_view s, LPSTR buf, int size) {
  size_t n = s.size() < size_t(size - 1) ? s.size() : size_t(size - 1);
  memmove(buf, s.data(), n);  // the default may live in buf itself
  buf[n] = '\0';
  return int(n);
}

// Names, each followed by a NUL, and one more NUL. A list that does not fit
// is cut at size - 2 bytes and still ends in two NULs.
int copyList(const std::vector<std::string_view>& names, LPSTR buf, int size) {
  size_t room = size_t(size);
  size_t total = 0;
  for (std::string_view n : names) total += n.size() + 1;
  size_t limit = total + 1 <= room ? total : (room >= 2 ? room - 2 : 0);
  size_t pos = 0;
  for (std::string_view n : names) {
    if (pos >= limit) break;
    size_t take = n.size() < limit - pos ? n.size() : limit - pos;
    memcpy(buf + pos, n.data(), take);
    pos += take;
    if (pos < limit) buf[pos++] = '\0';
  }
  buf[pos] = '\0';
  if (pos + 1 < room) buf[pos + 1] = '\0';
  return int(pos);
}

std::string_view upToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

// ---- Writing ---------------------------------------------------------------

std::string parentDir(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates the directory and its missing parents (private to the user, as
// configuration directories are).
bool makeDirs(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent = parentDir(dir);
  if (parent != dir && !makeDirs(parent)) return false;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

mode_t newFileMode() {
  // Single-threaded program: reading the umask this way is safe here.
  mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~mask;
}

// The temporary files of a save are named ".NAME.PID.XXXXXX" beside the
// profile: a writer killed during a save leaves one behind, and the process
// number tells whether its writer is still there. Those of writers that are
// gone, and of this process (whose saves are over when this runs), are
// removed; so are temporaries of the older form ".NAME.XXXXXX" a while old.
void removeStaleTemporaries(const std::string& target) {
  std::string dir = parentDir(target);
  std::string prefix = "." + target.substr(target.rfind('/') + 1) + ".";
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  int saved = errno;
  while (const dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name.size() <= prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = name.substr(prefix.size());  // "PID.XXXXXX" or "XXXXXX"
    std::string path = dir + "/" + std::string(name);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    bool stale;
    size_t dot = rest.find('.');
    if (dot != std::string_view::npos && rest.size() - dot == 7 && dot > 0 &&
        rest.substr(0, dot).find_first_not_of("0123456789") == std::string_view::npos) {
      pid_t pid = pid_t(strtol(std::string(rest.substr(0, dot)).c_str(), nullptr, 10));
      stale = pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH);
    } else {
      stale = rest.size() == 6 && time(nullptr) - st.st_mtime > 600;
    }
    if (stale) unlink(path.c_str());
  }
  closedir(d);
  errno = saved;
}

// A profile the user made read-only (no write bit, as "chmod a-w" leaves
// it) is respected, as editors do, also by root, whom the system would let
// write it.
bool writable(const std::string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) != 0) return true;  // a new file
  if ((st.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }
  return access(target.c_str(), W_OK) == 0;  // errno tells why not (EROFS, EACCES)
}

// Replaces `path` by `text` through a temporary file and a rename. A symbolic
// link in the profile's place is followed, so the link stays a link. On
// failure errno tells why, and the profile is as it was.
bool replaceFile(const std::string& path, const std::string& text) {
  std::string target = path;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      free(real);
    }
  }
  if (!writable(target)) return false;
  mode_t mode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode();
  std::string dir = parentDir(target);
  if (!makeDirs(dir)) return false;
  removeStaleTemporaries(target);
  std::string base = target.substr(target.rfind('/') + 1);
  std::string tmp = dir + "/." + base + "." + std::to_string(getpid()) + ".XXXXXX";
  int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  errno = 0;
  bool ok = writeAll(fd, text) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(tmp.c_str());
    errno = error ? error : ENOSPC;  // a write that took nothing: the device is full
    return false;
  }
  // Make the rename itself durable.
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

}  // namespace

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  std::lock_guard lock(g_mutex);
  const Cache& c = current();
  if (!key) return copyList(section ? c.doc.keys(section) : c.doc.sections(), buf, size);
  std::string_view value;
  if (section && c.doc.find(section, key, &value)) return copyString(upToNul(value), buf, size);
  return copyString(defaultValue ? defaultValue : "", buf, size);
}

int GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
  if (!section || !key) return defaultValue;
  std::lock_guard lock(g_mutex);
  std::string_view value;
  if (!current().doc.find(section, key, &value)) return defaultValue;
  value = upToNul(value);
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  long long n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    if (n <= INT_MAX) n = n * 10 + (value[i] - '0');  // stops growing once out of range
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return int(n);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  errno = EINVAL;
  if (!section || !Document::validSection(section)) return FALSE;
  if (key && !Document::validKey(key)) return FALSE;
  if (key && value && !Document::validValue(value)) return FALSE;
  std::lock_guard lock(g_mutex);
  Cache& c = current();
  if (!c.readable) {  // never overwrite what could not be read
    errno = EIO;
    return FALSE;
  }
  bool changed = !key ? c.doc.removeSection(section)
                 : !value ? c.doc.removeKey(section, key)
                          : c.doc.set(section, key, value);
  if (!changed) return TRUE;
  std::string text = c.doc.serialize();
  if (!replaceFile(c.path, text)) {
    c.doc = Document::parse(c.text);
    return FALSE;
  }
  struct stat st;
  c.text = std::move(text);
  c.exists = stat(c.path.c_str(), &st) == 0;
  c.stamp = c.exists ? stampOf(st) : Stamp{};
  c.trusted = c.exists;  // we know what we just wrote
  return TRUE;
}

const char* GetProfilePath() {
  std::lock_guard lock(g_mutex);
  g_pathForCaller = currentPath();
  return g_pathForCaller.c_str();
}
