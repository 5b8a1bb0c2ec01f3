// Typing on the X server's keyboard (the X test extension), through the
// whole program: keys the program hears on its own connection and keys the
// toolkit hands over reach the line once each and in the order typed, also
// when they come in one burst, on a US layout and, after a layout change,
// with a German keyboard's dead key.
#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "plat/testing.h"
#include "shell/state.h"
#include "support/program_fixture.h"

// Xlib's macros (Bool, Status, None, KeyPress) would clash with the
// toolkit's names: its headers come last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// A key as the test extension presses it, with Shift or Ctrl held.
struct Press {
  KeySym sym;
  bool shift = false, ctrl = false;
};

// The characters a US keyboard, the X server's own, types with Shift.
const std::string kShifted = "!\"#$%&()*+:<>?@^_{|}~";

// The presses that type ASCII text `s` (a Latin-1 keysym is its character).
std::vector<Press> Text(const std::string& s) {
  std::vector<Press> v;
  for (char c : s) {
    if (c == '\r') v.push_back({XK_Return});
    else if (c >= 'A' && c <= 'Z') v.push_back({static_cast<KeySym>(c - 'A' + 'a'), true});
    else v.push_back({static_cast<KeySym>(static_cast<unsigned char>(c)), kShifted.find(c) != std::string::npos});
  }
  return v;
}

// Presses every key of `keys` without waiting in between, as a fast typist
// or a held-down key's burst does, and sends them together.
void TypeBurst(Display* d, const std::vector<Press>& keys) {
  KeyCode shift = XKeysymToKeycode(d, XK_Shift_L), ctrl = XKeysymToKeycode(d, XK_Control_L);
  for (const Press& p : keys) {
    KeyCode code = XKeysymToKeycode(d, p.sym);
    ASSERT_NE(code, 0) << "no key for keysym " << p.sym;
    if (p.shift) XTestFakeKeyEvent(d, shift, True, 0);
    if (p.ctrl) XTestFakeKeyEvent(d, ctrl, True, 0);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    if (p.ctrl) XTestFakeKeyEvent(d, ctrl, False, 0);
    if (p.shift) XTestFakeKeyEvent(d, shift, False, 0);
  }
  XFlush(d);
}

class ProgramHeardKeys : public e2e::ProgramTest {
 protected:
  // Gives the keyboard to the main window and waits until it is active.
  void Focus(Display* d) {
    auto* frame = static_cast<QWidget*>(plat::testing::KeyboardWidget(shell.hwndMain));
    ASSERT_NE(frame, nullptr);
    XSetInputFocus(d, static_cast<Window>(frame->winId()), RevertToParent, CurrentTime);
    XSync(d, False);
    ASSERT_TRUE(PumpUntil([&] { return frame->isActiveWindow(); }, 3000));
  }
  // Types `keys` and expects the host to receive exactly `want` after what
  // it had.
  void Expect(Display* d, e2e::Pty& host, const std::vector<Press>& keys, const std::string& want,
              const std::string& what) {
    std::string before = host.received();
    TypeBurst(d, keys);
    PumpUntil([&] { return host.received().size() >= before.size() + want.size(); }, 3000);
    PumpFor(100);  // a key typed twice would come now
    EXPECT_EQ(host.received().substr(before.size()), want) << what;
  }
  // Types on a US and then a German keyboard and expects each burst on the
  // line, once and in order; `heard`: whether plain keys may be typed as
  // they are heard (else every key comes through the toolkit).
  void TypeOnBothLayouts(bool heard) {
    e2e::Pty host;
    WriteProfile(e2e::Com1(host));
    RunTarvek([&] {
      ASSERT_EQ(std::system("setxkbmap -layout us"), 0);
      Display* d = XOpenDisplay(nullptr);
      ASSERT_NE(d, nullptr);
      Focus(d);
      // The first key after the window became active waits for the toolkit
      // (an accent typed elsewhere may be waiting there), and so do the
      // keys behind it; after it, plain keys are typed as heard.
      Expect(d, host, Text("x"), "x", "the first key");
      unsigned long heardBefore = plat::testing::KeysTypedAsHeard();
      Expect(d, host, Text("Hello, World! ~{x}_ 42\r"), "Hello, World! ~{x}_ 42\r", "plain and shifted text");
      if (heard)
        EXPECT_GT(plat::testing::KeysTypedAsHeard(), heardBefore + 20) << "the keys all went through the toolkit";
      else
        EXPECT_EQ(plat::testing::KeysTypedAsHeard(), 0u) << "keys were typed past the input method";
      // Keys the toolkit makes (Ctrl, the cursor keys, Escape) among plain
      // ones, in one burst: each plain key behind one of those waits for it.
      std::vector<Press> mixed = Text("ab");
      mixed.push_back({XK_c, false, true});
      for (Press p : Text("de")) mixed.push_back(p);
      mixed.push_back({XK_Up});
      mixed.push_back({XK_f});
      mixed.push_back({XK_Escape});
      mixed.push_back({XK_g, true});
      Expect(d, host, mixed, "ab\x03" "de\033[Af\033G", "a burst of plain and toolkit keys");
      XCloseDisplay(d);

      // A German keyboard: the layout is read again, its dead key composes
      // with the next letter (the toolkit composes while it reads, ahead of
      // the Return it still holds), and the letters around it stay in order.
      ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
      d = XOpenDisplay(nullptr);  // a fresh view of the new layout
      ASSERT_NE(d, nullptr);
      PumpFor(200);
      std::vector<Press> german{{XK_z}, {XK_Return}, {XK_dead_acute}, {XK_e}, {XK_y}, {XK_numbersign}, {XK_z}};
      Expect(d, host, german, "z\r\xe9y#z", "a dead key and the keys around it");
      XCloseDisplay(d);
      Close();
    });
  }
};

TEST_F(ProgramHeardKeys, KeysReachTheLineOnceAndInOrderWhicheverWayTheyCome) {
  InChild([&] { TypeOnBothLayouts(true); });
}

// An input method that takes keys on its own (one the toolkit does not
// have falls back to its compose rules): every key goes its way, in order.
TEST_F(ProgramHeardKeys, WithAnInputMethodOfItsOwnEveryKeyGoesThroughTheToolkitInOrder) {
  InChild([&] {
    setenv("QT_IM_MODULE", "tarvek-test-absent", 1);
    TypeOnBothLayouts(false);
  });
}

}  // namespace
