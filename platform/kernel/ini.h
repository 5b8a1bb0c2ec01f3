// The INI document behind the profile: every line of the file, kept byte for
// byte, plus an index of sections and keys for case-insensitive lookups.
//
// A document turns any bytes into lines and back without loss
// (serialize(parse(x)) == x), so rewriting a file after changing one key
// leaves every other byte as it was. Lines that are not a section header or a
// "key=value" inside a section (comments, blanks, text before the first
// section, garbage) are kept and ignored. Sections and keys compare without
// regard to ASCII case; a section that appears more than once is read as one,
// and the first occurrence of a key wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat::ini {

class Document {
 public:
  Document() = default;
  static Document parse(std::string_view text);
  std::string serialize() const;

  // The trimmed value of `key` in `section`, or false when there is none.
  bool find(std::string_view section, std::string_view key, std::string_view* value) const;
  // Names of the section's keys, each once, in the order of the file.
  std::vector<std::string_view> keys(std::string_view section) const;
  // Names of all sections, each once, in the order of the file.
  std::vector<std::string_view> sections() const;

  // The edits return true when the document changed. Names must be valid
  // (see validSection/validKey/validValue); the caller checks that first.
  bool set(std::string_view section, std::string_view key, std::string_view value);
  bool removeKey(std::string_view section, std::string_view key);
  bool removeSection(std::string_view section);

  // What a write may put into the file without changing its structure: no
  // line breaks anywhere, no "]" in a section name, no "=" in a key, and a
  // key that does not look like a comment or a section header.
  static bool validSection(std::string_view name);
  static bool validKey(std::string_view name);
  static bool validValue(std::string_view value);

 private:
  enum class Kind : uint8_t { Other, Section, Key };
  enum class Eol : uint8_t { None, Lf, CrLf };
  struct Line {
    std::string text;  // without its line end
    Eol eol = Eol::None;
    Kind kind = Kind::Other;
    // Section: the name. Key: the key name. Offsets into text.
    uint32_t namePos = 0, nameLen = 0;
    // Key: the trimmed value.
    uint32_t valuePos = 0, valueLen = 0;
    std::string_view name() const { return std::string_view(text).substr(namePos, nameLen); }
    std::string_view value() const { return std::string_view(text).substr(valuePos, valueLen); }
  };
  struct SectionIndex {
    std::vector<size_t> headers;                   // header line of each block
    std::unordered_map<std::string, size_t> keys;  // lower-case key -> first line
    std::vector<size_t> keyOrder;                  // first line of each distinct key
  };

  static Line classify(std::string text, Eol eol, bool inSection);
  void reindex();
  const SectionIndex* lookup(std::string_view section) const;
  size_t blockEnd(size_t header) const;
  void insertLine(size_t at, std::string text);
  void eraseMarked(const std::vector<bool>& drop);
  Eol eolStyle() const;

  std::vector<Line> lines_;
  std::unordered_map<std::string, SectionIndex> index_;  // by lower-case name
  std::vector<size_t> sectionOrder_;                     // first header of each section
};

}  // namespace plat::ini
