// What a real VT100 shows for a stream of host bytes, as a reference for the
// whole-program tests: a reference terminal library (libvterm, used only
// through its public interface) fed the same bytes as the program.
//
// What a VT100 does and the library leaves out is done here: the column
// switch (ESC [ ? 3 h / l) changes the width, erases the screen, resets the
// scrolling region and homes the cursor; the cursor restore (ESC 8) also
// brings back the character sets saved with the cursor (ESC 7); and a
// double-width line shows only its first half.
#pragma once

#include <memory>
#include <string>

namespace e2e {

class Vt100Reference {
 public:
  Vt100Reference(int rows, int columns);
  ~Vt100Reference();
  Vt100Reference(const Vt100Reference&) = delete;
  Vt100Reference& operator=(const Vt100Reference&) = delete;

  // False when the library could not be loaded; `error()` says why.
  bool ready() const;
  const std::string& error() const;

  void Feed(const std::string& bytes);

  int rows() const;
  int columns() const;
  // Row `row` (0-based) as shown, in UTF-8, without trailing blanks.
  std::string Row(int row) const;
  // What `byte` shows in the graphics set (UTF-8); empty when it shows
  // itself.
  const std::string& GraphicsGlyph(unsigned char byte) const;
  // The cursor, 1-based, counted from the top left of the screen.
  int cursorRow() const;
  int cursorColumn() const;

 private:
  void LearnGlyphs();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace e2e
