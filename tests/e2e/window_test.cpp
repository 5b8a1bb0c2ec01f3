// The main window around the line: minimising, the Paste item following the
// clipboard, panning a screen wider than the window, and the Break keys.
#include <cstring>
#include <ostream>

#include "plat/testing.h"
#include "support/program_fixture.h"
#include "shell/state.h"

namespace e2e {
namespace {

TEST_F(ProgramTest, MinimisedWindowShowsTheIconAndKeepsItsSize) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      ASSERT_GT(shell.clientWidth, 0);
      // Both values are read before minimising, so the checks below show that turning into an icon
      // does not overwrite the stored client size.
      INT16 width = shell.clientWidth, height = shell.clientHeight;
      int icons = 0;
      plat::testing::SetGdiRecorder([&](const plat::testing::GdiRecord& r) {
        if (r.kind == plat::testing::GdiRecord::Icon && r.hwnd == shell.hwndMain) ++icons;
      });
      ShowWindow(shell.hwndMain, SW_MINIMIZE);
      EXPECT_TRUE(IsIconic(shell.hwndMain));
      // The minimised image is painted when the window is invalid.
      InvalidateRect(shell.hwndMain, nullptr, TRUE);
      // Painting happens only while messages are pumped, so the count is polled, and a single icon
      // draw is not enough to pass.
      EXPECT_TRUE(PumpUntil([&] { return icons >= 2; })) << icons << " icons drawn";
      EXPECT_EQ(shell.clientWidth, width);
      EXPECT_EQ(shell.clientHeight, height);
      ShowWindow(shell.hwndMain, SW_RESTORE);
      EXPECT_TRUE(PumpUntil([&] { return !IsIconic(shell.hwndMain); }));
      EXPECT_EQ(shell.clientWidth, width);
      // The recorder writes to the local icons by reference, so it has to go before this scope
      // ends.
      plat::testing::SetGdiRecorder(nullptr);
      Close();
    });
  });
}

// The item is looked up by its command id, so its place in the menu does not matter.
bool PasteGreyed() {
  return (GetMenuState(GetMenu(shell.hwndMain), 125, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

// Null text leaves the clipboard empty. A failed open returns from this helper only; the calling
// test carries on.
void SetClipboardText(const char* text) {
  ASSERT_TRUE(OpenClipboard(shell.hwndMain));
  EmptyClipboard();
  if (text) {
    // CF_TEXT data ends with a zero byte, hence the extra one: "some text" takes 10 bytes.
    HGLOBAL mem = GlobalAlloc(GHND, strlen(text) + 1);
    memcpy(GlobalLock(mem), text, strlen(text) + 1);
    GlobalUnlock(mem);
    // From here the clipboard owns the memory, so it is neither freed nor touched again.
    SetClipboardData(CF_TEXT, mem);
  }
  CloseClipboard();
}

TEST_F(ProgramTest, PasteItemFollowsTheClipboard) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      // Emptying first gives a known start whatever the clipboard held before; the last step shows
      // that the item greys again after having been enabled.
      SetClipboardText(nullptr);
      EXPECT_TRUE(PumpUntil(PasteGreyed));
      SetClipboardText("some text");
      EXPECT_TRUE(PumpUntil([] { return !PasteGreyed(); }));
      SetClipboardText(nullptr);
      EXPECT_TRUE(PumpUntil(PasteGreyed));
      Close();
    });
  });
}

TEST_F(ProgramTest, NarrowWindowPansTheScreen) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      RECT rc;
      GetWindowRect(shell.hwndMain, &rc);
      // Only the width shrinks; the height is passed back as it was, so the hidden part lies to
      // the side.
      MoveWindow(shell.hwndMain, rc.left, rc.top, 300, rc.bottom - rc.top, TRUE);
      int lo = 0, hi = 0;
      EXPECT_TRUE(PumpUntil([&] {
        GetScrollRange(shell.hwndMain, SB_HORZ, &lo, &hi);
        return hi > 0;
      }));
      SendMessage(shell.hwndMain, WM_HSCROLL, SB_LINERIGHT, 0);
      SendMessage(shell.hwndMain, WM_HSCROLL, SB_LINERIGHT, 0);
      SendMessage(shell.hwndMain, WM_HSCROLL, SB_LINELEFT, 0);
      // Two steps right and one left leave 1, and the view's origin moves left by one character
      // width, hence the negative xView.
      EXPECT_EQ(GetScrollPos(shell.hwndMain, SB_HORZ), 1);
      EXPECT_EQ(shell.screen.rcView.xView, -shell.screen.cxChar);
      // The position travels in the low word of lParam, as in 16-bit Windows, not in wParam.
      SendMessage(shell.hwndMain, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(hi, 0));
      SendMessage(shell.hwndMain, WM_HSCROLL, SB_LINERIGHT, 0);  // already at the end
      EXPECT_EQ(GetScrollPos(shell.hwndMain, SB_HORZ), hi);
      SendMessage(shell.hwndMain, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(0, 0));
      SendMessage(shell.hwndMain, WM_HSCROLL, SB_LINELEFT, 0);  // already at the start
      EXPECT_EQ(GetScrollPos(shell.hwndMain, SB_HORZ), 0);
      Close();
    });
  });
}

// One key press: tarvek holds the profile lines, breaks says whether a break must start, and
// timerId is the timer that must not be running at the end.
struct BreakKeyCase {
  const char* name;
  const char* tarvek;
  bool shift;
  bool breaks;
  UINT timerId;
};
// GoogleTest finds this by its name and signature and prints the case's name in place of its raw
// bytes.
void PrintTo(const BreakKeyCase& c, std::ostream* os) { *os << c.name; }


const BreakKeyCase kBreakKeys[] = {
    {"Break", "BreakEnabled=1\n", false, true, 304},
    {"BreakDisabled", "BreakEnabled=0\n", false, false, 304},
    {"LongBreakRegardless", "BreakEnabled=0\n", true, true, 324},
};

class BreakKeyTest : public ProgramTest, public ::testing::WithParamInterface<BreakKeyCase> {};

TEST_P(BreakKeyTest, F5BreaksUntilItsTimerEnds) {
  const BreakKeyCase c = GetParam();
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host), c.tarvek);
    RunTarvek([&] {
      plat::testing::SendKey(shell.hwndMain, VK_F1 + 4, c.shift);
      if (c.breaks) {
        EXPECT_TRUE(PumpUntil([] { return shell.breakActive != 0; }));
        // Pressing again during the break does nothing: the timer runs on.
        plat::testing::SendKey(shell.hwndMain, VK_F1 + 4, c.shift);
        // The second press must not stop the break or leave it on: it has to end by itself within
        // this longer limit.
        EXPECT_TRUE(PumpUntil([] { return shell.breakActive == 0; }, 4000));
      } else {
        // There is no event to wait for when nothing should happen, so messages run for a fixed
        // time before the check.
        PumpFor(300);
        EXPECT_FALSE(shell.breakActive);
      }
      // KillTimer fails when no such timer exists, which proves that it was stopped or never
      // started.
      EXPECT_FALSE(KillTimer(shell.hwndMain, c.timerId));
      Close();
    });
  });
}

INSTANTIATE_TEST_SUITE_P(Keys, BreakKeyTest, ::testing::ValuesIn(kBreakKeys),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
