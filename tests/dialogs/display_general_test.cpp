// Display and General: the live values shown, OK applying and saving in the
// dialogs' orders, the cursor after the dialog closes, and the colour rules
// on colour and monochrome displays.
#include <cstring>

#include "dialogs/dialogs.h"
#include "emulation/emulator.h"
#include "plat/testing.h"
#include "screen/screen.h"
#include "setup_fixture.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace setuptest {
namespace {

LRESULT ScreenMode(WPARAM code) { return SendMessage(shell.hwndScreen, STM_GETMODE, code, 0); }

TEST_F(SetupTest, DisplayShowsAppliesAndSavesInItsOrder) {
  InProgram("LineWrap=1\nAutoLFCR=1\nMarginBell=1\nCursor=0\nBlockCursor=1\n", [&] {
    // Drops the keys the profile started with, so that Section() below lists what the dialog
    // wrote, in the order it wrote them.
    ForgetSection();
    Run(DISPLAYBOXPROC, IDD_DISPLAY, [&](HWND d) {
      // Cursor=0 shows as the "blanked" button and BlockCursor=1 as "block"; the other three are
      // plain check boxes.
      EXPECT_EQ(Checked(d), (std::set<int>{IDC_DISPLAY_WRAP, IDC_DISPLAY_AUTOLFCR, IDC_DISPLAY_MARGINBELL,
                                           IDC_DISPLAY_BLANKED, IDC_DISPLAY_BLOCK}));
      // Each click but the last reverses one starting value, so a value that OK failed to apply
      // would still be the profile's.
      for (int id : {IDC_DISPLAY_WRAP, IDC_DISPLAY_AUTOLFCR, IDC_DISPLAY_MARGINBELL, IDC_DISPLAY_SHOWN,
                     IDC_DISPLAY_UNDERLINE, IDC_SAVESETTINGS})
        Click(d, id);
      Click(d, IDOK);
    });
    EXPECT_EQ(ScreenMode(STMODE_WRAP), 0);
    EXPECT_EQ(ScreenMode(STMODE_MARGINBELL), 0);
    EXPECT_FALSE(termModes.autoLfCr);
    EXPECT_TRUE(termModes.cursorShown);
    EXPECT_FALSE(shell.curBlockCursor);
    // ScrollbackLines is neither in the starting profile nor clicked: saving writes it along with
    // the five values that were.
    EXPECT_EQ(Section(), (std::vector<std::string>{"LineWrap=0", "AutoLFCR=0", "MarginBell=0", "Cursor=1",
                                                   "BlockCursor=0", "ScrollbackLines=2000"}));
    // The saved settings follow the profile, and six keys written count as one change.
    EXPECT_EQ(settings.cursorShown, 1);
    EXPECT_EQ(iniChanges, 1);
  });
}

// The cursor changes when the main window has the focus again.
TEST_F(SetupTest, DisplayCursorChangesWhenTheDialogCloses) {
  InProgram("", [&] {
    // A failed ASSERT leaves only this lambda, not the whole test body.
    ASSERT_TRUE(PumpUntil([] { return GetFocus() == shell.hwndMain && plat::testing::IsCaretShown(); }));
    const struct {
      int button;
      bool shown;
    } steps[] = {{IDC_DISPLAY_BLANKED, false}, {IDC_DISPLAY_SHOWN, true}};
    // The order matters: blanking first makes the second step a real change from hidden to shown.
    for (const auto& step : steps) {
      Run(DISPLAYBOXPROC, IDD_DISPLAY, [&](HWND d) {
        Click(d, step.button);
        Click(d, IDOK);
      });
      // Focus returns to the main window through messages, so the caret is waited for, not checked
      // at once.
      EXPECT_TRUE(PumpUntil([&] { return plat::testing::IsCaretShown() == step.shown; })) << step.button;
      EXPECT_EQ(GetFocus(), shell.hwndMain);
    }
  });
}

// A received block keeps the caret hidden while it changes the screen and
// shows it after, on the cursor; what the host set stays set, also when the
// block made the caret anew (the column switch).
TEST_F(SetupTest, TheCaretAfterAReceivedBlockIsAsTheHostLeftIt) {
  InProgram("", [&] {
    ASSERT_TRUE(PumpUntil([] { return GetFocus() == shell.hwndMain && plat::testing::IsCaretShown(); }));
    // The blocks build on each other. "\033[?25l" hides the cursor, so the next one, which only
    // writes "xy" and switches to 132 columns, must still end hidden; "\033[?25hz" then shows it.
    // The fifth hides and shows within one block and ends shown. "\033[?3l" goes back to 80
    // columns with the cursor shown, and the last block switches while it is hidden, then shows
    // it.
    const struct {
      const char* bytes;
      bool shown;
    } blocks[] = {{"abc\r\nde", true},          {"\033[?25l", false},     {"xy\033[?3h", false},
                  {"\033[?25hz", true},          {"\033[?25l\033[?25h", true}, {"\033[?3l\033[5;7H", true},
                  {"\033[?25l\033[?3hq\033[?25h", true}};
    for (const auto& b : blocks) {
      size_t n = std::strlen(b.bytes);
      std::memcpy(shell.rxBuffer, b.bytes, n);
      // The block goes straight to the scanner, without the port. No messages are pumped before
      // the checks, so the scan itself has to leave the caret right.
      shell.rxCursor = INPUTCURSOR{shell.rxBuffer, static_cast<INT16>(n)};
      ScanReceivedBlock(shell.rxCursor);
      EXPECT_EQ(plat::testing::IsCaretShown(), b.shown) << b.bytes;
      RECT caret{};
      // A hidden caret still exists and has a place, so this is asked in the hidden cases too.
      ASSERT_TRUE(plat::testing::GetCaretRect(&caret)) << b.bytes;
      SCREENINFO& s = shell.screen;
      EXPECT_EQ(caret.left, s.curX) << b.bytes;
      // The bottom edge is compared, not the top, so the check holds whatever the caret's height:
      // it stands on the lower edge of the character cell.
      EXPECT_EQ(caret.bottom, s.curY + s.cyChar) << b.bytes;
    }
  });
}

// One start of the program: the display's colour depth, the profile lines, and the buttons General
// must then show as checked and as disabled.
struct GeneralShown {
  INT16 displayBits;
  const char* tarvek;
  std::set<int> checked, disabled;
};

// Control ids of colours 1 to 6 in the screen group and then in the text group. Black (0) and
// white (7) are left out, as they stay enabled on a monochrome display.
const std::set<int> kMiddleColours = {111, 112, 113, 114, 115, 116, 121, 122, 123, 124, 125, 126};

TEST_F(SetupTest, GeneralShowsTheLiveValues) {
  const GeneralShown cases[] = {
      {24, "", {IDC_GENERAL_SCREEN, IDC_GENERAL_TEXT + 7, IDC_GENERAL_VT100, IDC_GENERAL_BELL}, {}},
      {24, "ScreenColor=4\nTextColor=3\nTermType=52\nWarningBell=0\n",
       {IDC_GENERAL_SCREEN + 4, IDC_GENERAL_TEXT + 3, IDC_GENERAL_VT52}, {}},
      // Monochrome: a non-zero screen colour is black on white.
      {1, "ScreenColor=3\nTextColor=2\n", {IDC_GENERAL_SCREEN + 7, IDC_GENERAL_TEXT, IDC_GENERAL_VT100,
                                           IDC_GENERAL_BELL}, kMiddleColours},
  };
  for (const GeneralShown& c : cases) {
    // Set before InProgram, so that the program starts on a display of this depth.
    displayBits_ = c.displayBits;
    InProgram(c.tarvek, [&] {
      Run(GENERALBOXPROC, IDD_GENERAL, [&](HWND d) {
        EXPECT_EQ(Checked(d), c.checked) << c.tarvek;
        EXPECT_EQ(Disabled(d), c.disabled) << c.tarvek;
        Click(d, IDCANCEL);
      });
    });
  }
}

// Choosing the colour the other group shows moves that group to the
// complement, so the two can never be equal.
TEST_F(SetupTest, GeneralColoursNeverMeet) {
  // Steps run in one open dialog, each starting from the colours the step before left.
  struct Step {
    int click;
    int screen, text;  // colour indices checked afterwards
  };
  // The complement of a colour is 7 minus its index. From screen 0 and text 7, screen 2 gives 2/7;
  // text 2 then meets the screen's 2, which moves to 5, giving 5/2. Text 5 sends the screen back
  // to 2. The last step, screen 0 while the text is 0, moves the text to 7. On monochrome, a click
  // on a middle colour leaves the pair as it was.
  const struct {
    INT16 displayBits;
    std::vector<Step> steps;
  } cases[] = {
      {24,
       {{IDC_GENERAL_SCREEN + 2, 2, 7},
        {IDC_GENERAL_TEXT + 2, 5, 2},
        {IDC_GENERAL_TEXT + 5, 2, 5},
        {IDC_GENERAL_SCREEN + 5, 5, 2},
        {IDC_GENERAL_TEXT, 5, 0},
        {IDC_GENERAL_SCREEN, 0, 7}}},
      // Monochrome: the middle colours cannot be clicked at all.
      {1,
       {{IDC_GENERAL_SCREEN + 2, 0, 7},
        {IDC_GENERAL_SCREEN + 7, 7, 0},
        {IDC_GENERAL_TEXT + 5, 7, 0},
        {IDC_GENERAL_TEXT + 7, 0, 7}}},
  };
  for (const auto& c : cases) {
    displayBits_ = c.displayBits;
    InProgram("", [&] {
      Run(GENERALBOXPROC, IDD_GENERAL, [&](HWND d) {
        for (const Step& s : c.steps) {
          Click(d, s.click);
          std::set<int> colours;
          // Checked() also returns the terminal type and the bell, so only ids from the first
          // screen colour to the last text colour are kept.
          for (int id : Checked(d))
            if (id >= IDC_GENERAL_SCREEN && id <= IDC_GENERAL_TEXT + 7) colours.insert(id);
          // Comparing whole sets also proves that each group has exactly one button checked.
          EXPECT_EQ(colours, (std::set<int>{IDC_GENERAL_SCREEN + s.screen, IDC_GENERAL_TEXT + s.text}))
              << c.displayBits << " bits, after " << s.click;
        }
        // OK without "Save Settings" still makes the last pair live, which is checked after the
        // dialog has closed.
        Click(d, IDOK);
      });
      const Step& last = c.steps.back();
      EXPECT_EQ(shell.curScreenColor, last.screen);
      EXPECT_EQ(shell.curTextColor, last.text);
    });
  }
}

TEST_F(SetupTest, GeneralOkAppliesAndSavesInItsOrder) {
  InProgram("", [&] {
    ForgetSection();
    Run(GENERALBOXPROC, IDD_GENERAL, [&](HWND d) {
      // The bell starts checked, so its click turns it off. Screen 4 and text 3 never meet the
      // other group's colour on the way, so neither click moves the other group.
      for (int id : {IDC_GENERAL_VT52, IDC_GENERAL_SCREEN + 4, IDC_GENERAL_TEXT + 3, IDC_GENERAL_BELL,
                     IDC_SAVESETTINGS})
        Click(d, id);
      Click(d, IDOK);
    });
    EXPECT_EQ(emulator.curTermType, TERM_VT52);
    EXPECT_FALSE(termModes.warningBell);
    EXPECT_EQ(shell.curScreenColor, 4);
    EXPECT_EQ(shell.curTextColor, 3);
    // The shell keeps colour indices and the screen keeps RGB values; both must change together.
    EXPECT_EQ(shell.screen.rgbBackground, ColorOf(4));
    EXPECT_EQ(shell.screen.rgbText, ColorOf(3));
    // The order is the dialog's own, not that of the clicks: the bell was clicked after the
    // colours but is written first.
    EXPECT_EQ(Section(), (std::vector<std::string>{"WarningBell=0", "TermType=52", "ScreenColor=4", "TextColor=3"}));
    EXPECT_EQ(settings.termType, TERM_VT52);
    EXPECT_EQ(iniChanges, 1);
  });
}

}  // namespace
}  // namespace setuptest
