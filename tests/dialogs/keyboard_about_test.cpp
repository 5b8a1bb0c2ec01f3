// Keyboard and About: the live values shown, OK applying and saving in the
// Keyboard dialog's order, the answerback message written on every OK, and
// the About box's lines and keys.
#include <string>

#include "dialogs/dialogs.h"
#include "emulation/emulator.h"
#include "plat/testing.h"
#include "resources/version.h"
#include "setup_fixture.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace setuptest {
namespace {

TEST_F(SetupTest, KeyboardShowsAppliesAndSavesInItsOrder) {
  InProgram("AltKeypad=1\nCursorKeys=1\nBkspIsDelete=1\nBreakEnabled=0\nAutoAnswerback=1\nABMsg=hello$M\n", [&] {
    Run(KEYBOARDBOXPROC, IDD_KEYBOARD, [&](HWND d) {
      ForgetSection();  // the message is shown already
      EXPECT_EQ(Checked(d), (std::set<int>{IDC_KEYS_APPKEYPAD, IDC_KEYS_APPCURSOR, IDC_KEYS_DELETE,
                                           IDC_KEYS_AUTOANSWER}));
      EXPECT_EQ(Text(d, IDC_KEYS_ANSWERBACK), "hello$M");
      for (int id : {IDC_KEYS_NUMERIC, IDC_KEYS_NORMALCURSOR, IDC_KEYS_BACKSPACE, IDC_KEYS_AUTOANSWER,
                     IDC_KEYS_BREAK, IDC_SAVESETTINGS})
        Click(d, id);
      Click(d, IDOK);
    });
    EXPECT_FALSE(termModes.altKeypad);
    EXPECT_FALSE(termModes.cursorKeys);
    EXPECT_FALSE(shell.curBkspIsDelete);
    EXPECT_TRUE(shell.curBreakEnabled);
    EXPECT_FALSE(termModes.autoAnswerback);
    EXPECT_EQ(Section(), (std::vector<std::string>{"AltKeypad=0", "CursorKeys=0", "BkspIsDelete=0", "BreakEnabled=1",
                                                   "AutoAnswerback=0", "ABMsg=hello$M"}));
    EXPECT_EQ(settings.breakEnabled, 1);
    EXPECT_EQ(iniChanges, 1);
  });
}

// The message is written whether "Save Settings" is checked or not; the
// field takes 80 characters, the profile keeps 79.
TEST_F(SetupTest, KeyboardWritesTheAnswerbackOnEveryOk) {
  InProgram("ABMsg=old\n", [&] {
    std::string typed(85, 'a');
    typed[78] = 'Y';
    typed[79] = 'Z';
    Run(KEYBOARDBOXPROC, IDD_KEYBOARD, [&](HWND d) {
      EXPECT_EQ(Text(d, IDC_KEYS_ANSWERBACK), "old");
      ForgetSection();
      SendDlgItemMessage(d, IDC_KEYS_ANSWERBACK, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
      Type(d, IDC_KEYS_ANSWERBACK, typed);
      EXPECT_EQ(Text(d, IDC_KEYS_ANSWERBACK), typed.substr(0, 80));
      Click(d, IDC_KEYS_DELETE);
      Click(d, IDOK);
    });
    EXPECT_TRUE(shell.curBkspIsDelete);
    EXPECT_EQ(Section(), (std::vector<std::string>{"ABMsg=" + typed.substr(0, 79)}));
    EXPECT_EQ(iniChanges, 1);

    // Unchanged, and unchecked: written again all the same.
    Run(KEYBOARDBOXPROC, IDD_KEYBOARD, [&](HWND d) {
      ForgetSection();
      Click(d, IDOK);
    });
    EXPECT_EQ(Section(), (std::vector<std::string>{"ABMsg=" + typed.substr(0, 79)}));
    EXPECT_EQ(iniChanges, 2);
  });
}

TEST_F(SetupTest, AboutShowsTheVersionAndEndsWithOne) {
  const std::function<void(HWND)> endings[] = {
      [](HWND d) { Click(d, IDOK); },
      [](HWND d) { plat::testing::SendKey(d, VK_RETURN); },
      [](HWND d) { plat::testing::SendKey(d, VK_ESCAPE); },
  };
  InProgram("", [&] {
    for (const auto& end : endings) {
      int r = Run(ABOUTBOXPROC, IDD_ABOUT, [&](HWND d) {
        EXPECT_EQ(Text(d, IDC_ABOUT_VERSION), std::string("Version ") + kTarvekVersion);
        end(d);
      });
      EXPECT_EQ(r, 1);
    }
  });
}

}  // namespace
}  // namespace setuptest
