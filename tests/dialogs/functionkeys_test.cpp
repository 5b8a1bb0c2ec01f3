// The function-key editor: the key shown first, the buttons enabled by
// each modifier, Save writing one key (used at once by the key itself), and
// an unsaved edit dropped.
#include <string>

#include "dialogs/dialogs.h"
#include "plat/testing.h"
#include "setup_fixture.h"
#include "shell/state.h"

namespace setuptest {
namespace {

const char kStrings[] = "F6=six\nSF1=shift one\nCF1=ctl\nCSF1=both\nCSF5=csf5\n";

int F(int n) { return IDC_FKEY_F1 + n - 1; }

struct Step {
  int click;
  std::set<int> checked, disabled;
  const char* text;  // the string shown, all of it selected
};

TEST_F(SetupTest, FunctionKeysEnableByModifier) {
  const std::set<int> noneOff = {F(1), F(2), F(3), F(4), F(5), F(10)};
  const Step steps[] = {
      {0, {F(6), IDC_FKEY_NONE}, noneOff, "six"},  // as it opens
      {IDC_FKEY_NONE + 1, {F(1), IDC_FKEY_NONE + 1}, {F(5), F(10)}, "shift one"},
      {IDC_FKEY_NONE + 2, {F(1), IDC_FKEY_NONE + 2}, {F(5), F(10)}, "ctl"},
      {IDC_FKEY_NONE + 3, {F(1), IDC_FKEY_NONE + 3}, {F(10)}, "both"},
      {F(5), {F(5), IDC_FKEY_NONE + 3}, {F(10)}, "csf5"},  // F5 only with Control Shift
      {F(10), {F(5), IDC_FKEY_NONE + 3}, {F(10)}, "csf5"},  // never F10
      {IDC_FKEY_NONE, {F(6), IDC_FKEY_NONE}, noneOff, "six"},
      {F(4), {F(6), IDC_FKEY_NONE}, noneOff, "six"},
      {F(12), {F(12), IDC_FKEY_NONE}, noneOff, ""},
  };
  InProgram(kStrings, [&] {
    int r = Run(EDITFUNCTIONKEYS, IDD_FUNCTIONKEYS, [&](HWND d) {
      for (const Step& s : steps) {
        if (s.click) Click(d, s.click);
        EXPECT_EQ(Checked(d), s.checked) << "after " << s.click;
        EXPECT_EQ(Disabled(d), s.disabled) << "after " << s.click;
        EXPECT_EQ(Text(d, IDC_FKEY_STRING), s.text) << "after " << s.click;
        LRESULT sel = SendDlgItemMessage(d, IDC_FKEY_STRING, EM_GETSEL, 0, 0);
        EXPECT_EQ(HIWORD(sel) - LOWORD(sel), static_cast<int>(std::string(s.text).size())) << "after " << s.click;
      }
      Click(d, IDCANCEL);  // "&Quit"
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(iniChanges, 0);
  });
}

// Save writes the selected key alone, and the key sends it at once.
TEST_F(SetupTest, FunctionKeysSaveOneKey) {
  InProgram(kStrings, [&] {
    std::vector<std::string> before = Section();
    Run(EDITFUNCTIONKEYS, IDD_FUNCTIONKEYS, [&](HWND d) {
      Click(d, IDC_FKEY_NONE + 2);
      Click(d, F(7));
      Type(d, IDC_FKEY_STRING, "cf7$M");
      Click(d, IDOK);  // "&Save"
      EXPECT_TRUE(IsWindow(d));
      EXPECT_EQ(Text(d, IDC_FKEY_STRING), "cf7$M");
      EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_FKEY_STRING));
      EXPECT_EQ(iniChanges, 1);

      // Typed but not saved: dropped when another key is chosen.
      Type(d, IDC_FKEY_STRING, "lost");
      Click(d, F(8));
      Click(d, F(7));
      EXPECT_EQ(Text(d, IDC_FKEY_STRING), "cf7$M");

      // An empty field empties the key; the field keeps 79 of 80 characters.
      SendDlgItemMessage(d, IDC_FKEY_STRING, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
      Type(d, IDC_FKEY_STRING, std::string(85, 'x'));
      EXPECT_EQ(Text(d, IDC_FKEY_STRING).size(), 80u);
      Click(d, F(9));
      Click(d, IDOK);
      Click(d, F(8));
      Click(d, IDOK);
      EXPECT_EQ(Text(d, IDC_FKEY_STRING), "");
      Click(d, IDCANCEL);
    });
    before.push_back("CF7=cf7$M");
    before.push_back("CF9=");
    before.push_back("CF8=");
    EXPECT_EQ(Section(), before);
    EXPECT_EQ(iniChanges, 3);
    plat::testing::SendKey(shell.hwndMain, VK_F1 + 6, false, true);  // Ctrl+F7
    EXPECT_TRUE(PumpUntil([&] { return com1_->received() == "cf7\r"; })) << com1_->received();
  });
}

}  // namespace
}  // namespace setuptest
