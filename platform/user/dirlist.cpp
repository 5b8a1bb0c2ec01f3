// Directory lists for dialogs. DlgDirList fills a list box with the files
// (and directories) of a search pattern and moves the current directory;
// DlgDirSelect reads a choice back. Linux conventions underneath: "/" (a
// "\" is taken as one too), case-sensitive patterns, dot-files hidden.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "user/controls.h"

namespace plat::ctl {
namespace {

// The longest text DlgDirSelect writes, terminator included.
constexpr size_t kSelectMax = 128;

bool hasWildcard(const std::string& s) { return s.find_first_of("*?[") != std::string::npos; }

bool isDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Splits a search pattern into the directory to move to (empty: stay) and
// the pattern. A bare directory name means all of its files. False when the
// pattern is neither a directory nor a pattern in an existing one.
bool splitPattern(std::string text, std::string& dir, std::string& pattern) {
  std::replace(text.begin(), text.end(), '\\', '/');
  if (text.empty()) {
    dir.clear();
    pattern = "*.*";
    return true;
  }
  if (isDirectory(text)) {
    dir = text;
    pattern = "*.*";
    return true;
  }
  splitSearchText(text, dir, pattern);
  if (!hasWildcard(pattern)) return false;
  return dir.empty() || isDirectory(dir);
}

// "*.*" is every file, and "NAME.*" also matches NAME without an extension,
// as a user of 8.3 names expects.
bool matches(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
  size_t n = pattern.size();
  if (n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
    return fnmatch(pattern.substr(0, n - 2).c_str(), name.c_str(), 0) == 0;
  return false;
}

bool listOrder(const std::string& a, const std::string& b) {
  int c = compareNoCase(a, b);
  return c != 0 ? c < 0 : a < b;
}

std::string currentDirectory() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

}  // namespace

void splitSearchText(std::string text, std::string& dir, std::string& pattern) {
  std::replace(text.begin(), text.end(), '\\', '/');
  size_t slash = text.rfind('/');
  dir = slash == std::string::npos ? "" : text.substr(0, slash + 1);
  pattern = slash == std::string::npos ? text : text.substr(slash + 1);
  if (pattern.empty()) pattern = "*.*";
}

// Files match the pattern; directories are all listed, whatever the
// pattern, so that the user can always move on. Only regular files are
// offered (not devices or pipes). Read-only files are ordinary files here.
std::vector<std::string> directoryEntries(const std::string& dir, const std::string& pattern,
                                          UINT type) {
  const UINT fileBits = DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE;
  bool exclusive = (type & DDL_EXCLUSIVE) != 0;
  bool wantFiles = !exclusive || (type & fileBits) || !(type & (DDL_DIRECTORY | DDL_DRIVES));
  bool wantDirs = (type & DDL_DIRECTORY) != 0;
  bool hidden = (type & DDL_HIDDEN) != 0;
  std::vector<std::string> files, dirs;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (name[0] == '.' && !hidden) continue;
    struct stat st;
    if (stat((prefix + name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (wantDirs) dirs.push_back("[" + name + "]");
    } else if (S_ISREG(st.st_mode) && wantFiles && matches(pattern, name)) {
      files.push_back(name);
    }
  }
  closedir(d);
  std::sort(files.begin(), files.end(), listOrder);
  std::sort(dirs.begin(), dirs.end(), listOrder);
  std::string here = dir.empty() ? currentDirectory() : dir;
  if (wantDirs && here != "/") dirs.insert(dirs.begin(), "[..]");
  files.insert(files.end(), dirs.begin(), dirs.end());
  return files;
}

}  // namespace plat::ctl

using namespace plat;

int DlgDirList(HWND dialog, LPSTR pathSpec, int listId, int pathId, UINT fileType) {
  std::string dir, pattern;
  if (!ctl::splitPattern(ctl::trimmed(pathSpec ? pathSpec : ""), dir, pattern)) return FALSE;
  if (!dir.empty() && chdir(dir.c_str()) != 0) return FALSE;
  if (HWND lb = listId ? GetDlgItem(dialog, listId) : nullptr) {
    SendMessage(lb, WM_SETREDRAW, FALSE, 0);
    SendMessage(lb, LB_RESETCONTENT, 0, 0);
    for (const std::string& e : ctl::directoryEntries("", pattern, fileType))
      SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
    SendMessage(lb, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(lb, nullptr, TRUE);
  }
  if (pathId) SetDlgItemText(dialog, pathId, ctl::currentDirectory().c_str());
  // Only the pattern stays; it is never longer than what was given
  // except for a bare directory name, which becomes "*.*".
  if (pathSpec) std::strcpy(pathSpec, pattern.c_str());
  return TRUE;
}

BOOL DlgDirSelect(HWND dialog, LPSTR out, int listId) {
  if (out) out[0] = 0;
  HWND lb = GetDlgItem(dialog, listId);
  int sel = lb ? static_cast<int>(SendMessage(lb, LB_GETCURSEL, 0, 0)) : LB_ERR;
  if (sel < 0) return FALSE;
  int len = static_cast<int>(SendMessage(lb, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0));
  if (len < 0) return FALSE;
  std::string text(static_cast<size_t>(len) + 1, '\0');
  SendMessage(lb, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  bool isDir = text.size() >= 2 && text.front() == '[' && text.back() == ']';
  std::string result = isDir ? text.substr(1, text.size() - 2) + "/" : text;
  if (result.size() >= ctl::kSelectMax) result.resize(ctl::kSelectMax - 1);
  if (out) std::memcpy(out, result.c_str(), result.size() + 1);
  return isDir ? TRUE : FALSE;
}
