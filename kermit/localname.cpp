// The name a received file is stored under.
//
// The announced name comes from the peer, so it is handled as hostile: only
// its last component is kept (after the last ':', '\' or '/'), leading dots
// are dropped, so that it names a plain entry of the target directory and
// nothing above it or hidden in it, and control characters become '_' (they
// would reach the terminal of whoever lists the directory). Everything else
// stays as announced, up to the file system's 255 bytes: a longer name is
// shortened in its stem, keeping its extension.
#include <string>

#include "kermit/engine.h"

namespace {

constexpr size_t kMaxName = 255;  // bytes of a name in a Linux directory
constexpr size_t kMaxExtension = 32;
constexpr size_t kNumberedStem = 8;  // a numbered stem is at least this long

std::string LastComponent(const std::string& name) {
  size_t cut = name.find_last_of(":\\/");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The first `n` bytes of `s` or fewer, never splitting a UTF-8 character.
std::string CutAt(const std::string& s, size_t n) {
  if (n >= s.size()) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// Stem and extension: the extension runs from the first dot (archive.tar.gz
// gives .tar.gz), or, when that is long, from the last (a.b.c.pdf with a long
// middle gives .pdf); one still longer is no extension.
void Split(const std::string& name, std::string& stem, std::string& ext) {
  size_t dot = name.find('.');
  if (dot != std::string::npos && name.size() - dot > kMaxExtension) dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot > kMaxExtension) dot = name.size();
  stem = name.substr(0, dot);
  ext = name.substr(dot);
}

std::string Fit(const std::string& name) {
  if (name.size() <= kMaxName) return name;
  std::string stem, ext;
  Split(name, stem, ext);
  return CutAt(stem, kMaxName - ext.size()) + ext;
}

}  // namespace

std::string KrmLocalName(const std::string& announced) {
  std::string name = LastComponent(announced.substr(0, announced.find('\0')));
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
  size_t first = name.find_first_not_of('.');
  return first == std::string::npos ? std::string() : Fit(name.substr(first));
}

// The stem is padded with '0' to 8 characters and its last characters are
// replaced by the digits of k: FOO.TXT gives FOO00001.TXT, ABCDEFGH gives
// ABCDEFG1, a longer stem keeps its length.
std::string KrmNumberedName(const std::string& name, unsigned k) {
  std::string stem, ext;
  Split(name, stem, ext);
  std::string digits = std::to_string(k);
  if (stem.size() < kNumberedStem) stem.resize(kNumberedStem, '0');
  return Fit(CutAt(stem, stem.size() - digits.size()) + digits + ext);
}
