// Keys: Qt key events become WM_KEYDOWN / WM_KEYUP with Windows virtual-key
// codes and the character TranslateMessage will make of them; the layer
// keeps the modifier and lock states that GetKeyState reports.
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <map>

#include "core/backend.h"
#include "core/keyboard.h"
#include "plat/testing.h"
#include "qt/charset.h"
#include "qt/deadkeys.h"
#include "qt/native.h"
#include "qt/window.h"

namespace plat::qt {
namespace {

bool shiftDown = false, ctrlDown = false, altDown = false;
bool numLock = true;  // the usual state of a desktop keyboard
bool scrollLock = false;
bool capsLock = false;
std::map<int, bool> down;

struct KeyMap {
  int qt;
  int vk;
};

// Keys that are not on the keypad.
const KeyMap kMain[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},     {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},     {Qt::Key_Return, 0x0D},  {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11}, {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21},  {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},       {Qt::Key_Home, 0x24},    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},   {Qt::Key_Down, 0x28},
    {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},  {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},     {Qt::Key_Plus, 0xBB},    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},      {Qt::Key_Minus, 0xBD},   {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},    {Qt::Key_Greater, 0xBE}, {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},  {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},       {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteDbl, 0xDE},
};

// Keys on the keypad (Qt marks them with KeypadModifier). With Num Lock off
// the digit keys arrive as the cursor and editing keys and map above.
const KeyMap kPad[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},   {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6E},  {Qt::Key_Delete, 0x2E},
    {Qt::Key_Slash, 0x6F},    {Qt::Key_Enter, 0x0D},  {Qt::Key_Clear, 0x0C},
};

// Keys whose character has no virtual key of its own (the shifted digits, ß,
// the umlauts, dead keys, letters of other alphabets) are named by their
// place on the keyboard, as the US layout names that place. X and Wayland
// number the places as the kernel's input layer does, plus 8.
const KeyMap kPlaces[] = {
    {10, '1'},  {11, '2'},  {12, '3'},  {13, '4'},  {14, '5'},  {15, '6'},  {16, '7'},
    {17, '8'},  {18, '9'},  {19, '0'},  {20, 0xBD}, {21, 0xBB}, {24, 'Q'},  {25, 'W'},
    {26, 'E'},  {27, 'R'},  {28, 'T'},  {29, 'Y'},  {30, 'U'},  {31, 'I'},  {32, 'O'},
    {33, 'P'},  {34, 0xDB}, {35, 0xDD}, {38, 'A'},  {39, 'S'},  {40, 'D'},  {41, 'F'},
    {42, 'G'},  {43, 'H'},  {44, 'J'},  {45, 'K'},  {46, 'L'},  {47, 0xBA}, {48, 0xDE},
    {49, 0xC0}, {51, 0xDC}, {52, 'Z'},  {53, 'X'},  {54, 'C'},  {55, 'V'},  {56, 'B'},
    {57, 'N'},  {58, 'M'},  {59, 0xBC}, {60, 0xBE}, {61, 0xBF}, {94, 0xE2},
};
// The virtual key of a character whose key's place is not known.
constexpr int kVkPacket = 0xE7;

// What Ctrl makes of a key, by the key's character, as a VT100 keyboard
// makes it (letters come before this table).
const KeyMap kControl[] = {
    {Qt::Key_At, 0x00},          {Qt::Key_2, 0x00},          {Qt::Key_Space, 0x00},
    {Qt::Key_BracketLeft, 0x1B}, {Qt::Key_Backslash, 0x1C},  {Qt::Key_BracketRight, 0x1D},
    {Qt::Key_AsciiCircum, 0x1E}, {Qt::Key_6, 0x1E},          {Qt::Key_Underscore, 0x1F},
    {Qt::Key_Minus, 0x1F},       {Qt::Key_Slash, 0x1F},      {Qt::Key_Question, 0x7F},
};

// Keys that leave a waiting dead key waiting.
const int kModifierKeys[] = {
    Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt,     Qt::Key_AltGr,      Qt::Key_Meta,
    Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_Hyper_L, Qt::Key_Hyper_R, Qt::Key_CapsLock,
    Qt::Key_NumLock, Qt::Key_ScrollLock,
};

bool isModifierKey(int key) {
  return std::find(std::begin(kModifierKeys), std::end(kModifierKeys), key) != std::end(kModifierKeys);
}

// Ctrl's character for a key of kControl, else -1.
int controlOf(int key) {
  for (const KeyMap& k : kControl)
    if (k.qt == key) return k.vk;
  return -1;
}

int lookup(const KeyMap* table, size_t n, int key) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].qt == key) return table[i].vk;
  return 0;
}

// X and Wayland give the keyboard's modifier state (X's masks) and X key
// codes with every key event; other platforms give neither.
bool xkbPlatform() {
  static const bool xkb = QGuiApplication::platformName() == "xcb" ||
                          QGuiApplication::platformName().startsWith("wayland");
  return xkb;
}
constexpr quint32 kLockMask = 0x02, kNumLockMask = 0x10;  // Lock, Mod2

int placeOf(const QKeyEvent* e) {
  if (!xkbPlatform()) return kVkPacket;
  int vk = lookup(kPlaces, std::size(kPlaces), static_cast<int>(e->nativeScanCode()));
  return vk ? vk : kVkPacket;
}

int virtualKey(const QKeyEvent* e) {
  int key = e->key();
  bool pad = e->modifiers() & Qt::KeypadModifier;
  if (pad && key >= Qt::Key_0 && key <= Qt::Key_9) return 0x60 + (key - Qt::Key_0);
  if (pad)
    if (int vk = lookup(kPad, std::size(kPad), key)) return vk;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
  if (int vk = lookup(kMain, std::size(kMain), key)) return vk;
  if (!e->text().isEmpty() || isDeadKey(key)) return placeOf(e);
  return 0;
}

// The character a key types, as Windows makes it: Ctrl with a letter or
// with one of the keys of kControl gives the control character (and with
// any other key nothing), Ctrl+Backspace DEL, Ctrl+Return LF, Delete
// nothing; otherwise the key's text. -1 for none.
int typedChar(const QKeyEvent* e, int vk) {
  bool ctrl = e->modifiers() & Qt::ControlModifier;
  int key = e->key();
  switch (vk) {
    case 0x2E: return -1;               // Delete
    case 0x08: return ctrl ? 0x7F : 0x08;  // Backspace
    case 0x09: return ctrl ? -1 : 0x09;    // Tab, Shift+Tab
    case 0x0D: return ctrl ? 0x0A : 0x0D;  // Return, Enter
    case 0x1B: return 0x1B;
    default: break;
  }
  if (ctrl) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
    return controlOf(key);
  }
  QString t = e->text();
  if (t.isEmpty() || t.at(0).unicode() < 0x20) return -1;  // control text the rules above did not make
  return t.at(0).unicode();
}

// What a key press types, with a waiting dead key applied: none, one or two
// characters.
QString typedText(const QKeyEvent* e, int vk) {
  int key = e->key();
  if (isDeadKey(key)) return pressDeadKey(key);
  int c = typedChar(e, vk);
  bool printable = c >= 0x20 && c != 0x7F;
  if (printable && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    return applyDeadKey(QChar(static_cast<char16_t>(c)));
  if (!isModifierKey(key)) dropDeadKey();
  return c < 0 ? QString() : QString(QChar(static_cast<char16_t>(c)));
}

// The lock keys' state as it was before this key, where the event says it.
void readLocks(const QKeyEvent* e) {
  if (!xkbPlatform()) return;
  numLock = e->nativeModifiers() & kNumLockMask;
  capsLock = e->nativeModifiers() & kLockMask;
}

}  // namespace

void translateKey(plat::Window* top, QKeyEvent* e, bool press) {
  Qt::KeyboardModifiers m = e->modifiers();
  shiftDown = m & Qt::ShiftModifier;
  ctrlDown = m & Qt::ControlModifier;
  altDown = m & Qt::AltModifier;
  readLocks(e);
  int vk = virtualKey(e);
  if (!vk) {
    if (press && !isModifierKey(e->key())) dropDeadKey();
    return;
  }
  if (press && !e->isAutoRepeat()) {
    if (vk == 0x90) numLock = !numLock;
    if (vk == 0x91) scrollLock = !scrollLock;
    if (vk == 0x14) capsLock = !capsLock;
  }
  bool wasDown = down[vk];
  down[vk] = press;
  LPARAM lp = 1 | ((static_cast<LPARAM>(e->nativeScanCode()) & 0xFF) << 16);
  if (press && (wasDown || e->isAutoRepeat())) lp |= 1L << 30;
  if (!press) lp |= (1L << 30) | (1L << 31);
  bool sys = altDown || vk == 0x12;
  UINT msg = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // The key's own character comes with its key message; one before it (an
  // accent that did not combine) goes ahead as a character of its own.
  int ch = -1;
  if (press) {
    QString text = typedText(e, vk);
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
      if (int b = byteOf(text.at(i)); b >= 0) backend::charEvent(top, b);
    if (!text.isEmpty()) ch = byteOf(text.back());
  }
  backend::keyEvent(top, msg, vk, lp, ch);
}

void inputMethodText(plat::Window* top, const QString& text) {
  dropDeadKey();
  for (QChar c : text)
    if (int b = byteOf(c); b >= 0x20 && b != 0x7F) backend::charEvent(top, b);
}

}  // namespace plat::qt

namespace plat::backend {
bool keyDown(int vk) {
  using namespace plat::qt;
  switch (vk) {
    case VK_SHIFT: return shiftDown;
    case VK_CONTROL: return ctrlDown;
    case VK_MENU: return altDown;
    default: return down.count(vk) && down[vk];
  }
}
bool keyToggled(int vk) {
  using namespace plat::qt;
  switch (vk) {
    case VK_NUMLOCK: return numLock;
    case VK_SCROLL: return scrollLock;
    case VK_CAPITAL: return capsLock;
    default: return false;
  }
}
}  // namespace plat::backend

namespace plat::testing {

void SetNumLock(bool on) {
  plat::qt::numLock = on;
  plat::keyboard::useSnapshot(plat::keyboard::snapshot());  // as if a key had been taken
}

// Builds the key event a keyboard would make for a virtual key and sends it
// to the window's frame, press and release.
void SendKey(HWND hwnd, int vk, bool shift, bool ctrl, bool numLockOn) {
  plat::Window* w = plat::fromHandle(hwnd);
  QWidget* target = w ? plat::qt::frameWidgetOf(w) : nullptr;
  if (!target) return;
  plat::qt::numLock = numLockOn;
  Qt::KeyboardModifiers mods;
  if (shift) mods |= Qt::ShiftModifier;
  if (ctrl) mods |= Qt::ControlModifier;
  int key = 0;
  QString text;
  if (vk >= 0x60 && vk <= 0x69) {
    mods |= Qt::KeypadModifier;
    if (numLockOn) {
      key = Qt::Key_0 + (vk - 0x60);
      text = QString(QChar('0' + (vk - 0x60)));
    } else {
      static const int nav[10] = {Qt::Key_Insert, Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown,
                                  Qt::Key_Left, Qt::Key_Clear, Qt::Key_Right, Qt::Key_Home,
                                  Qt::Key_Up, Qt::Key_PageUp};
      key = nav[vk - 0x60];
    }
  } else {
    for (const auto& k : plat::qt::kPad)
      if (k.vk == vk && vk != 0x0D && vk != 0x0C && vk != 0x2E) {
        key = k.qt;
        mods |= Qt::KeypadModifier;
        if (vk == 0x6E && !numLockOn) key = Qt::Key_Delete;
        else text = QString(QChar(vk == 0x6A ? '*' : vk == 0x6B ? '+' : vk == 0x6D ? '-' : vk == 0x6E ? '.' : '/'));
        break;
      }
    if (!key && vk >= 0x70 && vk <= 0x87) key = Qt::Key_F1 + (vk - 0x70);
    if (!key && ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))) {
      key = vk;
      char c = static_cast<char>(vk >= 'A' && !shift ? vk + 32 : vk);
      if (!ctrl) text = QString(QChar(c));
    }
    if (!key)
      for (const auto& k : plat::qt::kMain)
        if (k.vk == vk) {
          key = k.qt;
          break;
        }
    if (vk == 0x09 && shift) key = Qt::Key_Backtab;
    if (vk == 0x20 && !ctrl) text = " ";
  }
  if (!key) return;
  // The state X would report with the key: Shift, Control, Mod2 for Num Lock.
  quint32 native = (shift ? 0x01 : 0) | (ctrl ? 0x04 : 0) | (numLockOn ? 0x10 : 0);
  QKeyEvent press(QEvent::KeyPress, key, mods, 0, 0, native, text);
  QKeyEvent release(QEvent::KeyRelease, key, mods, 0, 0, native, text);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

void* KeyboardWidget(HWND hwnd) {
  plat::Window* w = plat::fromHandle(hwnd);
  return w ? plat::qt::frameWidgetOf(w) : nullptr;
}

void SendText(HWND hwnd, const std::string& latin1) {
  plat::Window* w = plat::fromHandle(hwnd);
  QWidget* target = w ? plat::qt::frameWidgetOf(w) : nullptr;
  if (!target) return;
  for (unsigned char c : latin1) {
    QString t(QChar(static_cast<ushort>(c)));
    int key = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c >= 'A' && c <= 'Z' ? Qt::Key_A + (c - 'A') : c;
    if (c == '\r') key = Qt::Key_Return;
    Qt::KeyboardModifiers mods = (c >= 'A' && c <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier;
    quint32 native = (mods & Qt::ShiftModifier ? 0x01 : 0) | (plat::qt::numLock ? 0x10 : 0);
    QKeyEvent press(QEvent::KeyPress, key, mods, 0, 0, native, t);
    QKeyEvent release(QEvent::KeyRelease, key, mods, 0, 0, native, t);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
}

}  // namespace plat::testing
