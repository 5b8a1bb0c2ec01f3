// "Save Settings" on a disk that is full or read-only: every setup dialog
// tells the user why the settings were not saved, and WIN.INI stays whole,
// as it was. The disk is a small file system of the test's own.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "dialogs/dialogs.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "setup_fixture.h"
#include "shell/settings.h"
#include "support/child.h"
#include "support/dialog_driver.h"
#include "support/smallfs.h"

namespace setuptest {
namespace {

using screendlg::FileText;

struct Dialog {
  const char* name;
  DLGPROC proc;
  int tmpl;
  std::function<void(HWND)> save;  // asks for the save and ends the dialog
};

// A real click, as the fixture's Click makes it.
void Press(HWND d, int id) { plat::testing::ClickControl(GetDlgItem(d, id)); }

void SaveAndOk(HWND d) {
  Press(d, IDC_SAVESETTINGS);
  Press(d, IDOK);
}

const Dialog kDialogs[] = {
    {"Mini setup", MINIBOXPROC, IDD_MINISETUP, SaveAndOk},
    {"Modem", MODEMBOXPROC, IDD_MODEM, SaveAndOk},
    {"Display", DISPLAYBOXPROC, IDD_DISPLAY, SaveAndOk},
    {"General", GENERALBOXPROC, IDD_GENERAL, SaveAndOk},
    {"Keyboard", KEYBOARDBOXPROC, IDD_KEYBOARD, SaveAndOk},
    {"Function keys", EDITFUNCTIONKEYS, IDD_FUNCTIONKEYS,
     [](HWND d) {
       Press(d, IDC_FKEY_F1 + 6);
       SetDlgItemText(d, IDC_FKEY_STRING, "f7");
       Press(d, IDOK);      // "Save"
       Press(d, IDCANCEL);  // "Quit"
     }},
};

TEST_F(SetupTest, SaveSettingsOnAFullOrReadOnlyDiskIsReportedAndTheProfileKept) {
  struct Disk {
    const char* what;
    bool readOnly;
    const char* reason;
  };
  const Disk disks[] = {{"a full disk", false, "No space left on device"},
                        {"a read-only disk", true, "Read-only file system"}};
  for (const Disk& disk : disks) {
    testsupport::SmallFileSystem fs(64);
    if (!fs.Unavailable().empty()) GTEST_SKIP() << fs.Unavailable();
    InProgram("", [&] {
      // The profile moves onto the small disk; the keys the dialogs save
      // are missing there, so that each save must write.
      const std::string ini = fs.TakeProfile(dir_ + "/WIN.INI");
      ForgetSection();
      const std::string before = FileText(ini);
      ASSERT_TRUE(disk.readOnly ? fs.MakeReadOnly() : fs.Fill()) << disk.what;
      for (const Dialog& d : kDialogs) {
        boxes_.clear();
        Run(d.proc, d.tmpl, d.save);
        ASSERT_EQ(boxes_.size(), 1u) << d.name << ", " << disk.what;
        const Box& failure = boxes_.back();
        EXPECT_EQ(failure.text, "Cannot save settings to " + ini + ": " + disk.reason) << d.name;
        EXPECT_EQ(failure.type, UINT(MB_OK | MB_ICONEXCLAMATION)) << d.name;
        EXPECT_EQ(FileText(ini), before) << d.name << ": the profile is as it was";
      }
      std::vector<std::string> left;
      for (const auto& e : std::filesystem::directory_iterator(fs.Dir()))
        if (e.path().filename() != "WIN.INI" && e.path().filename() != "filler") left.push_back(e.path());
      EXPECT_TRUE(left.empty()) << "temporary files left: " << left.size();
    });
  }
}

// A WIN.INI that the user made read-only stays as it is: the save is
// refused with a message, as an editor refuses it, also for root.
TEST_F(SetupTest, SaveSettingsToAReadOnlyProfileIsRefused) {
  InProgram("", [&] {
    const std::string ini = dir_ + "/WIN.INI";
    ForgetSection();
    ASSERT_EQ(chmod(ini.c_str(), 0444), 0);
    const std::string before = FileText(ini);
    Run(DISPLAYBOXPROC, IDD_DISPLAY, [&](HWND h) {
      Click(h, IDC_SAVESETTINGS);
      Click(h, IDOK);
    });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Cannot save settings to " + ini + ": Permission denied");
    EXPECT_EQ(FileText(ini), before);
    struct stat st;
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
  });
}

}  // namespace
}  // namespace setuptest
