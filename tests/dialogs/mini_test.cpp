// Mini setup: the live values it shows, what OK applies and saves, the line
// state's pump, the column switch only on a change, and Cancel.
#include "dialogs/dialogs.h"
#include "emulation/emulator.h"
#include "screen/screen.h"
#include "setup_fixture.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace setuptest {
namespace {

LRESULT ScreenMode(WPARAM code) { return SendMessage(shell.hwndScreen, STM_GETMODE, code, 0); }

struct ShownCase {
  const char* tarvek;
  std::set<int> checked;
};

TEST_F(SetupTest, MiniSetupShowsTheLiveValues) {
  const ShownCase cases[] = {
      {"", {IDC_MINI_LINE, IDC_MINI_NORMAL, IDC_MINI_JUMP, IDC_MINI_COLS80}},
      {"LocalMode=1\nReverseVideo=1\nSmoothScroll=1\nColumns=132\n",
       {IDC_MINI_LOCAL, IDC_MINI_REVERSE, IDC_MINI_SMOOTH, IDC_MINI_COLS132}},
      // An odd flag value still shows as one button of its own group.
      {"SmoothScroll=2\n", {IDC_MINI_LINE, IDC_MINI_NORMAL, IDC_MINI_SMOOTH, IDC_MINI_COLS80}},
  };
  for (const ShownCase& c : cases)
    InProgram(c.tarvek, [&] {
      Run(MINIBOXPROC, IDD_MINISETUP, [&](HWND d) {
        EXPECT_EQ(Checked(d), c.checked) << c.tarvek;
        Click(d, IDCANCEL);
      });
    });
}

TEST_F(SetupTest, MiniSetupOkAppliesAndSavesInItsOrder) {
  InProgram("", [&] {
    ForgetSection();
    int r = Run(MINIBOXPROC, IDD_MINISETUP, [&](HWND d) {
      for (int id : {IDC_MINI_LOCAL, IDC_MINI_REVERSE, IDC_MINI_SMOOTH, IDC_MINI_COLS132, IDC_SAVESETTINGS})
        Click(d, id);
      EXPECT_EQ(Checked(d), (std::set<int>{IDC_MINI_LOCAL, IDC_MINI_REVERSE, IDC_MINI_SMOOTH, IDC_MINI_COLS132,
                                           IDC_SAVESETTINGS}));
      Click(d, IDOK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(shell.lineState, LS_ECHO);
    EXPECT_EQ(shell.pump, &BlockingPump);
    EXPECT_TRUE(termModes.reverse);
    EXPECT_EQ(shell.screen.rgbBackground, ColorOf(7));  // white text colour behind: reversed
    EXPECT_EQ(ScreenMode(STMODE_SMOOTH), 1);
    EXPECT_EQ(HIWORD(ScreenMode(STMODE_SIZE)), 132);
    EXPECT_EQ(Section(), (std::vector<std::string>{"LocalMode=1", "ReverseVideo=1", "SmoothScroll=1", "Columns=132"}));
    EXPECT_EQ(settings.localMode, 1);
    EXPECT_EQ(settings.columns, 132);
    EXPECT_EQ(iniChanges, 1);
  });
}

TEST_F(SetupTest, MiniSetupWithoutSaveAndCancelWriteNothing) {
  InProgram("", [&] {
    std::string before = Ini();
    TERMSETTINGS saved = settings;
    Run(MINIBOXPROC, IDD_MINISETUP, [&](HWND d) {
      Click(d, IDC_MINI_REVERSE);
      Click(d, IDOK);
    });
    EXPECT_TRUE(termModes.reverse);
    EXPECT_EQ(Ini(), before);
    EXPECT_EQ(settings.reverseVideo, saved.reverseVideo);
    EXPECT_EQ(iniChanges, 0);

    // Cancel ends with 1 too, and applies nothing.
    int r = Run(MINIBOXPROC, IDD_MINISETUP, [&](HWND d) {
      for (int id : {IDC_MINI_LOCAL, IDC_MINI_NORMAL, IDC_MINI_SMOOTH, IDC_MINI_COLS132, IDC_SAVESETTINGS})
        Click(d, id);
      Click(d, IDCANCEL);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(shell.lineState, LS_SEND);
    EXPECT_TRUE(termModes.reverse);
    EXPECT_EQ(ScreenMode(STMODE_SMOOTH), 0);
    EXPECT_EQ(HIWORD(ScreenMode(STMODE_SIZE)), 80);
    EXPECT_EQ(Ini(), before);
    EXPECT_EQ(iniChanges, 0);
  });
}

// The switch clears the screen, so it happens only when the count changes.
TEST_F(SetupTest, MiniSetupSwitchesColumnsOnlyOnAChange) {
  InProgram("", [&] {
    com1_->write("kept");
    ASSERT_TRUE(PumpUntil([&] { return ScreenRow(0) == "kept"; }));
    Run(MINIBOXPROC, IDD_MINISETUP, [&](HWND d) { Click(d, IDOK); });
    EXPECT_EQ(ScreenRow(0), "kept");
    Run(MINIBOXPROC, IDD_MINISETUP, [&](HWND d) {
      Click(d, IDC_MINI_COLS132);
      Click(d, IDOK);
    });
    EXPECT_EQ(HIWORD(ScreenMode(STMODE_SIZE)), 132);
    EXPECT_EQ(ScreenRow(0), "");
  });
}

// Local stops reading the port at once; Line reads again, with the local
// echo chosen in the Modem dialog.
TEST_F(SetupTest, MiniSetupLineStateStopsAndResumesReading) {
  InProgram("LocalEcho=1\n", [&] {
    Run(MINIBOXPROC, IDD_MINISETUP, [&](HWND d) {
      Click(d, IDC_MINI_LOCAL);
      Click(d, IDOK);
    });
    com1_->write("held");
    PumpFor(300);
    EXPECT_EQ(ScreenRow(0), "");
    Run(MINIBOXPROC, IDD_MINISETUP, [&](HWND d) {
      EXPECT_TRUE(IsDlgButtonChecked(d, IDC_MINI_LOCAL));
      Click(d, IDC_MINI_LINE);
      Click(d, IDOK);
    });
    EXPECT_EQ(shell.lineState, LS_SEND | LS_ECHO);
    EXPECT_EQ(shell.pump, &PollingPump);
    EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == "held"; })) << ScreenRow(0);
  });
}

}  // namespace
}  // namespace setuptest
