/*
 * Holds an INI text as a list of lines, each with its exact text and line end, so that comments,
 * spacing and odd lines survive an edit. parse classifies the lines and serialize joins them
 * again, which gives back an unedited text byte for byte. Lookups go through an index from
 * lowercased names to line numbers, built by reindex. Those numbers go stale when lines are
 * inserted or erased, so set, removeKey and removeSection end such edits with a reindex. Blocks
 * with the same section name are read as one section.
 */
#include "kernel/ini.h"

namespace plat::ini {
namespace {

// A '\r' counts as blank, so one left inside a line's text is trimmed from names and values. '\n'
// is absent because parse has already split on it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

size_t skipBlanks(std::string_view s, size_t pos, size_t end) {
  while (pos < end && isBlank(s[pos])) ++pos;
  return pos;
}

// Stops at `begin`, so an all-blank range comes out empty rather than reversed.
size_t trimEnd(std::string_view s, size_t begin, size_t end) {
  while (end > begin && isBlank(s[end - 1])) --end;
  return end;
}

std::string_view trim(std::string_view s) {
  size_t b = skipBlanks(s, 0, s.size());
  return s.substr(b, trimEnd(s, b, s.size()) - b);
}

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

}  // namespace

// Records names and values as offsets, not views, because a Line is moved around and a short
// string's characters move with it. For "  a b = 1 " the name is at 2 with length 3, and the value
// at 8 with length 1.
Document::Line Document::classify(std::string text, Eol eol, bool inSection) {
  Line line;
  line.text = std::move(text);
  line.eol = eol;
  std::string_view s = line.text;
  size_t first = skipBlanks(s, 0, s.size());
  // Blank lines and comments keep the kind a Line starts with, so the index passes over them.
  if (first == s.size() || s[first] == ';') return line;
  if (s[first] == '[') {
    size_t close = s.find(']', first + 1);
    if (close == std::string_view::npos) return line;  // not a header; ignored
    // Text after the first ']' is ignored but stays in the line: "[ Foo ] x" names the section
    // "Foo".
    size_t b = skipBlanks(s, first + 1, close);
    size_t e = trimEnd(s, b, close);
    line.kind = Kind::Section;
    line.namePos = uint32_t(b);
    line.nameLen = uint32_t(e - b);
    return line;
  }
  // The first '=' splits the line, so a value may contain more of them. Before the first header
  // nothing counts as a key.
  size_t eq = s.find('=');
  if (!inSection || eq == std::string_view::npos) return line;
  size_t keyEnd = trimEnd(s, first, eq);
  // A key no C string can name (empty, or with a NUL inside) is not a key.
  if (keyEnd == first || s.substr(first, keyEnd - first).find('\0') != std::string_view::npos)
    return line;
  size_t vb = skipBlanks(s, eq + 1, s.size());
  size_t ve = trimEnd(s, vb, s.size());
  line.kind = Kind::Key;
  line.namePos = uint32_t(first);
  line.nameLen = uint32_t(keyEnd - first);
  line.valuePos = uint32_t(vb);
  line.valueLen = uint32_t(ve - vb);
  return line;
}

// A final line without '\n' gets Eol::None, and a text that ends in '\n' gets no extra empty line:
// "a\r\nb" gives "a" with CrLf and "b" with None.
Document Document::parse(std::string_view text) {
  Document doc;
  bool inSection = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    Eol eol = Eol::None;
    size_t contentEnd = end;
    if (nl != std::string_view::npos) {
      eol = Eol::Lf;
      if (end > pos && text[end - 1] == '\r') {
        eol = Eol::CrLf;
        --contentEnd;
      }
    }
    Line line = classify(std::string(text.substr(pos, contentEnd - pos)), eol, inSection);
    if (line.kind == Kind::Section) inSection = true;
    doc.lines_.push_back(std::move(line));
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
  }
  doc.reindex();
  return doc;
}

std::string Document::serialize() const {
  size_t total = 0;
  // Two bytes per line cover the longest line end, so the appends below need no reallocation.
  for (const Line& l : lines_) total += l.text.size() + 2;
  std::string out;
  out.reserve(total);
  for (const Line& l : lines_) {
    out += l.text;
    if (l.eol == Eol::CrLf) out += "\r\n";
    if (l.eol == Eol::Lf) out += '\n';
  }
  return out;
}

// For a repeated section the first header supplies the listed spelling and position, while later
// blocks add to the same entry. For a repeated key the first line wins, because try_emplace leaves
// an existing entry alone.
void Document::reindex() {
  index_.clear();
  sectionOrder_.clear();
  SectionIndex* current = nullptr;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (l.kind == Kind::Section) {
      auto [it, fresh] = index_.try_emplace(lower(l.name()));
      if (fresh) sectionOrder_.push_back(i);
      current = &it->second;
      current->headers.push_back(i);
    } else if (l.kind == Kind::Key && current) {
      if (current->keys.try_emplace(lower(l.name()), i).second) current->keyOrder.push_back(i);
    }
  }
}

const Document::SectionIndex* Document::lookup(std::string_view section) const {
  auto it = index_.find(lower(trim(section)));
  return it == index_.end() ? nullptr : &it->second;
}

// The value is a view into the stored line, good only until the document changes. On false,
// `*value` is left untouched.
bool Document::find(std::string_view section, std::string_view key, std::string_view* value) const {
  const SectionIndex* s = lookup(section);
  if (!s) return false;
  auto it = s->keys.find(lower(trim(key)));
  if (it == s->keys.end()) return false;
  *value = lines_[it->second].value();
  return true;
}

std::vector<std::string_view> Document::keys(std::string_view section) const {
  std::vector<std::string_view> out;
  if (const SectionIndex* s = lookup(section))
    for (size_t i : s->keyOrder) out.push_back(lines_[i].name());
  return out;
}

std::vector<std::string_view> Document::sections() const {
  std::vector<std::string_view> out;
  for (size_t i : sectionOrder_) out.push_back(lines_[i].name());
  return out;
}

// The first line after the block that starts at `header`: the next header or
// the end of the document.
size_t Document::blockEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

// New lines follow the file's own line ends: CR LF when its first line ends
// so, LF otherwise.
Document::Eol Document::eolStyle() const {
  for (const Line& l : lines_)
    if (l.eol != Eol::None) return l.eol;
  return Eol::Lf;
}

// Inserts a header, a key or a blank line; the caller reindexes.
void Document::insertLine(size_t at, std::string text) {
  Eol eol = eolStyle();
  // An unterminated last line would otherwise run into the new one: "a=1" and "b=2" would be
  // written as "a=1b=2".
  if (at > 0 && lines_[at - 1].eol == Eol::None) lines_[at - 1].eol = eol;
  lines_.insert(lines_.begin() + std::ptrdiff_t(at), classify(std::move(text), eol, true));
}

// Moves the kept lines down in one pass, then cuts the tail. `drop` needs one entry per line. With
// the middle of three lines marked, the third moves to slot 1 and the size becomes 2.
void Document::eraseMarked(const std::vector<bool>& drop) {
  size_t out = 0;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (!drop[i]) {
      if (out != i) lines_[out] = std::move(lines_[i]);
      ++out;
    }
  lines_.resize(out);
  reindex();
}

// Returns whether the text changed. The arguments are written as given, so callers have to put
// them through the valid… checks first.
bool Document::set(std::string_view section, std::string_view key, std::string_view value) {
  section = trim(section);
  key = trim(key);
  const SectionIndex* s = lookup(section);
  if (s) {
    auto it = s->keys.find(lower(key));
    if (it != s->keys.end()) {
      Line& l = lines_[it->second];
      // Compares up to the end of the line, trailing blanks included: setting "1" on "k=1  "
      // rewrites the line and returns true.
      if (std::string_view(l.text).substr(l.valuePos) == value) return false;
      l.text.resize(l.valuePos);  // keep the key's spelling and spacing
      l.text += value;
      // The value's length has changed, so the offsets are worked out again. Line number and key
      // name stay the same, so the index still holds without a reindex.
      l = classify(std::move(l.text), l.eol, true);
      return true;
    }
    size_t header = s->headers.front();
    // A new key goes after the last key of the section's first block, above trailing blanks and
    // comments. With the header at 0, keys at 1 and 2 and a blank at 3, it lands at 3; with no
    // keys, right under the header.
    size_t at = header + 1;
    for (size_t i = header + 1, end = blockEnd(header); i < end; ++i)
      if (lines_[i].kind == Kind::Key) at = i + 1;
    insertLine(at, std::string(key) + "=" + std::string(value));
  } else {
    // One blank line sets the new section apart, unless the document is empty or already ends in a
    // blank line.
    if (!lines_.empty() && !trim(lines_.back().text).empty()) insertLine(lines_.size(), "");
    insertLine(lines_.size(), "[" + std::string(section) + "]");
    insertLine(lines_.size(), std::string(key) + "=" + std::string(value));
  }
  reindex();
  return true;
}

bool Document::removeKey(std::string_view section, std::string_view key) {
  const SectionIndex* s = lookup(section);
  if (!s) return false;
  std::string wanted = lower(trim(key));
  if (!s->keys.count(wanted)) return false;
  // Every occurrence goes, or a duplicate would bring the key back.
  std::vector<bool> drop(lines_.size());
  for (size_t header : s->headers)
    for (size_t i = header + 1, end = blockEnd(header); i < end; ++i)
      if (lines_[i].kind == Kind::Key && lower(lines_[i].name()) == wanted) drop[i] = true;
  eraseMarked(drop);
  return true;
}

bool Document::removeSection(std::string_view section) {
  const SectionIndex* s = lookup(section);
  if (!s) return false;
  std::vector<bool> drop(lines_.size());
  for (size_t header : s->headers) {
    // The header and everything up to its last key or odd line, then the
    // blank lines after it. Comments that follow stay: they may describe
    // what comes next.
    size_t end = blockEnd(header), last = header;
    for (size_t i = header + 1; i < end; ++i) {
      std::string_view t = trim(lines_[i].text);
      if (!t.empty() && t[0] != ';') last = i;
    }
    while (last + 1 < end && trim(lines_[last + 1].text).empty()) ++last;
    for (size_t i = header; i <= last; ++i) drop[i] = true;
  }
  eraseMarked(drop);
  return true;
}

// A ']' would end the name early when the line is read back. An empty name passes, since "[]" is
// read as a section with an empty name.
bool Document::validSection(std::string_view name) {
  return name.find_first_of("]\r\n") == std::string_view::npos;
}

// Judges the trimmed name, as set writes it. A leading ';' or '[' would turn the line into a
// comment or a header, and an '=' would cut the key short.
bool Document::validKey(std::string_view name) {
  std::string_view t = trim(name);
  return !t.empty() && t[0] != ';' && t[0] != '[' &&
         t.find_first_of("=\r\n") == std::string_view::npos;
}

// A line break would split the value over two lines at the next parse, and a final '\r' before
// '\n' would be taken as part of the line end.
bool Document::validValue(std::string_view value) {
  return value.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace plat::ini
