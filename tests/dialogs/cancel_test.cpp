// Cancel, after every control has been clicked, changes nothing: not the
// live settings, not the port, not the screen's modes, not the profile.
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "emulation/emulator.h"
#include "screen/screen.h"
#include "setup_fixture.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace setuptest {
namespace {

// Everything the setup dialogs can change, as text that a failure shows.
std::string LiveState() {
  // Shell values, terminal modes and line parameters come straight from the globals, so a dialog
  // that applied a click before OK shows up here even if it wrote nothing to the profile.
  const SHELLSTATE& s = shell;
  const TERMMODES& t = termModes;
  const DCB& d = s.dcb;
  std::ostringstream out;
  // The pump is compared by address, as Local and Line differ in which pump runs. The int{}
  // conversions make the byte-sized DCB fields print as numbers, not as characters.
  out << "line " << s.lineState << " echo " << s.localEchoOn << " pump " << (s.pump == &PollingPump)
      << " reverse " << t.reverse << " colours " << s.curScreenColor << "/" << s.curTextColor << " flags "
      << t.autoLfCr << t.cursorShown << s.curBlockCursor << s.curBreakEnabled << t.cursorKeys
      << s.curBkspIsDelete << t.autoAnswerback << t.altKeypad << t.warningBell << " term "
      << emulator.curTermType << " port " << s.commId << " dcb " << d.BaudRate << " " << int{d.ByteSize} << " "
      << int{d.Parity} << " " << int{d.StopBits} << " " << d.fParity << d.fOutX << d.fInX << " " << d.XoffLim;
  // These are asked of the screen window itself, which holds its own copy of the modes.
  for (WPARAM mode : {STMODE_WRAP, STMODE_MARGINBELL, STMODE_SMOOTH, STMODE_SIZE})
    out << " mode" << mode << "=" << SendMessage(s.hwndScreen, STM_GETMODE, mode, 0);
  return out.str();
}

TEST_F(SetupTest, CancelChangesNothing) {
  // Mini setup ends with 1 on Cancel as it does on OK, so the result alone can't prove that
  // nothing was applied; the state comparisons do.
  const struct {
    DLGPROC proc;
    int tmpl;
    int ending;  // what Cancel ends the dialog with
    std::vector<int> clicks;
  } cases[] = {
      {MINIBOXPROC, IDD_MINISETUP, 1, {101, 103, 109, 111, IDC_SAVESETTINGS}},
      {MODEMBOXPROC, IDD_MODEM, 0, {IDC_MODEM_BAUD38400, 113, 118, 120, 121, 126, 128, 131, 132, 130}},
      {DISPLAYBOXPROC, IDD_DISPLAY, 0, {100, 101, 103, 104, 107, IDC_SAVESETTINGS}},
      {GENERALBOXPROC, IDD_GENERAL, 0, {100, 102, 113, 126, IDC_SAVESETTINGS}},
      {KEYBOARDBOXPROC, IDD_KEYBOARD, 0, {101, 103, 105, 106, 108, IDC_SAVESETTINGS}},
  };
  InProgram("ABMsg=abc\n", [&] {
    for (const auto& c : cases) {
      // Taken anew for each dialog, so a change is reported against the dialog that made it.
      std::string live = LiveState(), ini = Ini();
      int r = Run(c.proc, c.tmpl, [&](HWND d) {
        for (int id : c.clicks) Click(d, id);
        // The answerback needs typing as well as clicks: OK writes it even without "Save
        // Settings", so Cancel must drop it.
        if (c.tmpl == IDD_KEYBOARD) Type(d, IDC_KEYS_ANSWERBACK, "typed");
        Click(d, IDCANCEL);
      });
      EXPECT_EQ(r, c.ending) << "dialog " << c.tmpl;
      EXPECT_EQ(LiveState(), live) << "dialog " << c.tmpl;
      EXPECT_EQ(Ini(), ini) << "dialog " << c.tmpl;
    }
    // Counted over all five dialogs together, as they run in one program.
    EXPECT_EQ(iniChanges, 0);
    EXPECT_TRUE(boxes_.empty());
  });
}

}  // namespace
}  // namespace setuptest
