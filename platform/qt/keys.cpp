// Keys: Qt key events become WM_KEYDOWN / WM_KEYUP with Windows virtual-key
// codes and the character TranslateMessage will make of them; the layer
// keeps the modifier and lock states that GetKeyState reports.
#include <QApplication>
#include <QKeyEvent>

#include <map>

#include "core/backend.h"
#include "core/keyboard.h"
#include "plat/testing.h"
#include "qt/charset.h"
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

int lookup(const KeyMap* table, size_t n, int key) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].qt == key) return table[i].vk;
  return 0;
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
  return lookup(kMain, std::size(kMain), key);
}

// The character a key makes, as Windows makes it: Ctrl with a letter gives
// the control character, Ctrl+Backspace DEL, Delete nothing.
int characterOf(const QKeyEvent* e, int vk) {
  bool ctrl = e->modifiers() & Qt::ControlModifier;
  int key = e->key();
  if (vk == 0x2E) return -1;                     // Delete
  if (vk == 0x08) return ctrl ? 0x7F : 0x08;     // Backspace
  if (vk == 0x09) return ctrl ? -1 : 0x09;       // Tab, Shift+Tab
  if (vk == 0x0D) return ctrl ? 0x0A : 0x0D;     // Return, Enter
  if (vk == 0x1B) return 0x1B;
  if (ctrl) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
    switch (key) {
      case Qt::Key_BracketLeft: return 0x1B;
      case Qt::Key_Backslash: return 0x1C;
      case Qt::Key_BracketRight: return 0x1D;
      case Qt::Key_AsciiCircum: case Qt::Key_6: return 0x1E;
      case Qt::Key_Underscore: case Qt::Key_Minus: return 0x1F;
      case Qt::Key_At: case Qt::Key_2: case Qt::Key_Space: return 0x00;
      default: return -1;
    }
  }
  QString t = e->text();
  if (t.isEmpty()) return -1;
  int b = byteOf(t.at(0));
  if (b < 0x20 && b != -1) return -1;  // control text that the rules above did not make
  return b;
}

}  // namespace

void translateKey(plat::Window* top, QKeyEvent* e, bool press) {
  Qt::KeyboardModifiers m = e->modifiers();
  shiftDown = m & Qt::ShiftModifier;
  ctrlDown = m & Qt::ControlModifier;
  altDown = m & Qt::AltModifier;
  if (QGuiApplication::platformName() == "xcb" && e->nativeModifiers() != 0)
    numLock = (e->nativeModifiers() & 0x10) != 0;
  int vk = virtualKey(e);
  if (!vk) return;
  if (press && !e->isAutoRepeat()) {
    if (vk == 0x90 && QGuiApplication::platformName() != "xcb") numLock = !numLock;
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
  backend::keyEvent(top, msg, vk, lp, press ? characterOf(e, vk) : -1);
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
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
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
    QKeyEvent press(QEvent::KeyPress, key, mods, t);
    QKeyEvent release(QEvent::KeyRelease, key, mods, t);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
}

}  // namespace plat::testing
