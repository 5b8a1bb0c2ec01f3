/*
 * Runs host bytes through a libvterm terminal and reads back rows and cursor. Each byte first
 * passes a small state machine, which reports the sequences the library needs help with. Feed cuts
 * the stream right after such a sequence, lets the library take that part, applies the correction,
 * and goes on with the rest. The library is resolved once per process. If that fails, no terminal
 * is created, and the reading methods return empty rows or the home position.
 */
#include "vt100_reference.h"

#include <dlfcn.h>
#include <vterm.h>

#include <string>

namespace e2e {
namespace {

// The library is loaded when the test runs, so that the test program needs
// nothing more at link time; every entry point is the public one.
struct VtermApi {
  // decltype takes each signature from vterm.h without referring to the symbol itself, so no link
  // dependency arises.
  decltype(&vterm_new) newTerm;
  decltype(&vterm_free) freeTerm;
  decltype(&vterm_set_utf8) setUtf8;
  decltype(&vterm_set_size) setSize;
  decltype(&vterm_input_write) inputWrite;
  decltype(&vterm_output_set_callback) setOutput;
  decltype(&vterm_obtain_screen) obtainScreen;
  decltype(&vterm_screen_reset) resetScreen;
  decltype(&vterm_screen_get_cell) getCell;
  decltype(&vterm_obtain_state) obtainState;
  decltype(&vterm_state_get_cursorpos) getCursor;
  decltype(&vterm_state_get_lineinfo) getLineInfo;
};

template <typename F>
bool Resolve(void* lib, const char* name, F& fn, std::string& error) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  if (!fn) error = std::string("libvterm has no ") + name;
  return fn != nullptr;
}

// The first call does the work and later calls return its stored result, failure included. The
// handle is never closed because the pointers in the static table stay in use.
const VtermApi* LoadApi(std::string& error) {
  static VtermApi api;
  static std::string loadError;
  static bool tried = false, ok = false;
  if (!tried) {
    tried = true;
    void* lib = dlopen("libvterm.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      loadError = std::string("cannot load libvterm: ") + dlerror();
    } else {
      // The && chain stops at the first missing symbol, so loadError names that one.
      ok = Resolve(lib, "vterm_new", api.newTerm, loadError) &&
           Resolve(lib, "vterm_free", api.freeTerm, loadError) &&
           Resolve(lib, "vterm_set_utf8", api.setUtf8, loadError) &&
           Resolve(lib, "vterm_set_size", api.setSize, loadError) &&
           Resolve(lib, "vterm_input_write", api.inputWrite, loadError) &&
           Resolve(lib, "vterm_output_set_callback", api.setOutput, loadError) &&
           Resolve(lib, "vterm_obtain_screen", api.obtainScreen, loadError) &&
           Resolve(lib, "vterm_screen_reset", api.resetScreen, loadError) &&
           Resolve(lib, "vterm_screen_get_cell", api.getCell, loadError) &&
           Resolve(lib, "vterm_obtain_state", api.obtainState, loadError) &&
           Resolve(lib, "vterm_state_get_cursorpos", api.getCursor, loadError) &&
           Resolve(lib, "vterm_state_get_lineinfo", api.getLineInfo, loadError);
    }
  }
  error = loadError;
  return ok ? &api : nullptr;
}

// The terminal's replies go nowhere: the program under test answers the host.
void DropOutput(const char*, size_t, void*) {}

// Encodes code points up to 0xFFFF; for example 0x2500 becomes the bytes E2 94 80.
std::string Utf8(uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Follows the host's stream for what the library leaves out: the column
// switch, and the character sets that the cursor save (ESC 7) keeps with the
// position and that the restore (ESC 8) brings back.
class StreamWatcher {
 public:
  enum Event { kNone, kColumns80, kColumns132, kRestored };

  // Takes one byte and returns an event only on the byte that completes a sequence, so the caller
  // can split the stream right behind it. The state lives in the object, so a sequence may be
  // spread over several Feed calls.
  Event Next(unsigned char c) {
    if (c == 0x0E || c == 0x0F) {  // SO, SI act inside sequences too
      sets_.shifted = c == 0x0E;
      return kNone;
    }
    // ESC starts a new sequence from any state, dropping an unfinished one.
    if (c == 0x1B) {
      state_ = kEscape;
      return kNone;
    }
    switch (state_) {
      case kText: break;
      case kEscape: return Escape(c);
      case kG0: Designate(sets_.g0, c); break;
      case kG1: Designate(sets_.g1, c); break;
      case kCsi:
        // Only private sequences matter here: ESC [ ? 3 h goes on to the parameters, while ESC [ 3
        // h is ignored.
        state_ = c == '?' ? kParams : kText;
        has3_ = false;
        value_ = 0;
        break;
      case kParams: return Parameter(c);
    }
    return kNone;
  }

  // What gives the library the saved character sets again.
  std::string RestoreSets() const {
    return std::string("\033(") + saved_.g0 + "\033)" + saved_.g1 +
           (saved_.shifted ? '\x0E' : '\x0F');
  }

 private:
  enum State { kText, kEscape, kG0, kG1, kCsi, kParams };
  struct Sets {
    char g0 = 'B', g1 = 'B';
    bool shifted = false;
  };

  void Designate(char& set, unsigned char c) {
    set = static_cast<char>(c);
    state_ = kText;
  }

  Event Escape(unsigned char c) {
    state_ = c == '[' ? kCsi : c == '(' ? kG0 : c == ')' ? kG1 : kText;
    // Without an earlier ESC 7, saved_ still holds its defaults, so ESC 8 brings back B in both
    // sets, unshifted.
    if (c == '7') saved_ = sets_;
    if (c != '8') return kNone;
    sets_ = saved_;
    return kRestored;
  }

  Event Parameter(unsigned char c) {
    if (c >= '0' && c <= '9') {
      // Digits stop counting once the value reaches 1000, so a long run of them cannot overflow
      // the int.
      value_ = value_ < 1000 ? value_ * 10 + (c - '0') : value_;
      return kNone;
    }
    // The 3 may stand anywhere in the list. In ESC [ ? 3 ; 7 h the semicolon stores it in has3_
    // before value_ is cleared, and the final h still reports 132 columns.
    bool three = has3_ || value_ == 3;
    if (c == ';') {
      has3_ = three;
      value_ = 0;
      return kNone;
    }
    state_ = kText;
    if (three && c == 'h') return kColumns132;
    if (three && c == 'l') return kColumns80;
    return kNone;
  }

  State state_ = kText;
  bool has3_ = false;
  int value_ = 0;
  Sets sets_, saved_;
};

}  // namespace

// vt stays null when loading failed, and api must not be used then. screen and state belong to vt
// and go away with it.
struct Vt100Reference::Impl {
  const VtermApi* api = nullptr;
  std::string error;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  int rows = 0, columns = 0;
  StreamWatcher watcher;
  std::string glyphs[128];  // what the graphics set shows for a byte, "" for itself

  void Write(const std::string& bytes) {
    if (!bytes.empty()) api->inputWrite(vt, bytes.data(), bytes.size());
  }
  void SwitchColumns(int newColumns) {
    columns = newColumns;
    // The resize comes first so that the region reset and the erase apply to the new width. Write
    // bypasses the watcher, so these bytes raise no events.
    api->setSize(vt, rows, columns);
    // The region goes back to the whole screen, which also homes the cursor.
    Write("\033[r\033[2J");
  }
};

Vt100Reference::Vt100Reference(int rows, int columns) : impl_(new Impl) {
  Impl& m = *impl_;
  m.api = LoadApi(m.error);
  if (!m.api) return;
  // Set only after loading succeeded, so rows() and columns() give 0 on a reference that is not
  // ready.
  m.rows = rows;
  m.columns = columns;
  m.vt = m.api->newTerm(rows, columns);
  m.api->setUtf8(m.vt, 0);
  m.api->setOutput(m.vt, DropOutput, nullptr);
  m.screen = m.api->obtainScreen(m.vt);
  m.api->resetScreen(m.screen, 1);
  m.state = m.api->obtainState(m.vt);
  LearnGlyphs();
}

// Asks a scratch terminal what each byte shows in the graphics set.
void Vt100Reference::LearnGlyphs() {
  Impl& m = *impl_;
  // A separate terminal keeps the probe from disturbing the real one's screen and character sets.
  // The 32 bytes 0x5F to 0x7E fit its single 40-column row without wrapping, so byte b lands in
  // column b - 0x5F.
  VTerm* scratch = m.api->newTerm(1, 40);
  m.api->setUtf8(scratch, 0);
  m.api->setOutput(scratch, DropOutput, nullptr);
  VTermScreen* screen = m.api->obtainScreen(scratch);
  m.api->resetScreen(screen, 1);
  std::string bytes = "\033(0";
  for (int b = 0x5F; b < 0x7F; ++b) bytes += static_cast<char>(b);
  m.api->inputWrite(scratch, bytes.data(), bytes.size());
  for (int b = 0x5F; b < 0x7F; ++b) {
    VTermScreenCell cell{};
    VTermPos pos{0, b - 0x5F};
    if (m.api->getCell(screen, pos, &cell) && cell.chars[0] != static_cast<uint32_t>(b))
      m.glyphs[b] = Utf8(cell.chars[0]);
  }
  m.api->freeTerm(scratch);
}

const std::string& Vt100Reference::GraphicsGlyph(unsigned char byte) const {
  // The mask keeps the index within the 128 entries: 0xF1 looks up 0x71. Bytes that were not
  // probed give the empty string.
  return impl_->glyphs[byte & 0x7F];
}

Vt100Reference::~Vt100Reference() {
  if (impl_->vt) impl_->api->freeTerm(impl_->vt);
}

bool Vt100Reference::ready() const { return impl_->vt != nullptr; }
const std::string& Vt100Reference::error() const { return impl_->error; }
int Vt100Reference::rows() const { return impl_->rows; }
int Vt100Reference::columns() const { return impl_->columns; }

void Vt100Reference::Feed(const std::string& input) {
  Impl& m = *impl_;
  if (!m.vt) return;
  std::string bytes = input;
  // Done before the watcher looks, so it and the library see the same bytes; 0xC1 arrives as 0x41.
  for (char& c : bytes) c &= 0x7F;  // a VT100 takes 7 bits
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    StreamWatcher::Event event = m.watcher.Next(static_cast<unsigned char>(bytes[i]));
    if (event == StreamWatcher::kNone) continue;
    // Includes the byte that raised the event. For "ab", ESC [ ? 3 h, "cd", the event comes at
    // index 6: seven bytes are written, the width changes, and "cd" is then drawn on the
    // 132-column screen.
    m.Write(bytes.substr(start, i + 1 - start));
    start = i + 1;
    if (event == StreamWatcher::kRestored)
      m.Write(m.watcher.RestoreSets());
    else
      m.SwitchColumns(event == StreamWatcher::kColumns132 ? 132 : 80);
  }
  // The tail may end inside a sequence; the library and the watcher both resume there on the next
  // call.
  m.Write(bytes.substr(start));
}

std::string Vt100Reference::Row(int row) const {
  const Impl& m = *impl_;
  if (!m.vt || row < 0 || row >= m.rows) return "";
  const VTermLineInfo* info = m.api->getLineInfo(m.state, row);
  // On an 80-column screen a double-width line is read up to column 40.
  int shown = info && info->doublewidth ? m.columns / 2 : m.columns;
  std::string text;
  for (int col = 0; col < shown; ++col) {
    VTermScreenCell cell{};
    VTermPos pos{row, col};
    // A cell never written holds 0 and counts as a blank.
    uint32_t ch = m.api->getCell(m.screen, pos, &cell) ? cell.chars[0] : 0;
    text += Utf8(ch == 0 ? ' ' : ch);
  }
  // For a row of blanks find_last_not_of gives npos, and adding 1 wraps to 0, so the whole text is
  // erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

int Vt100Reference::cursorRow() const {
  VTermPos pos{0, 0};
  if (impl_->vt) impl_->api->getCursor(impl_->state, &pos);
  // The library counts from 0. Without a terminal pos keeps its zeros and the result is 1.
  return pos.row + 1;
}

int Vt100Reference::cursorColumn() const {
  VTermPos pos{0, 0};
  if (impl_->vt) impl_->api->getCursor(impl_->state, &pos);
  return pos.col + 1;
}

}  // namespace e2e
