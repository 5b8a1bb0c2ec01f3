// The Fonts dialog in the running program: the desktop's fixed-pitch faces
// and their sizes, another face emptying the size lists, and "Ok" writing
// the five keys without changing the running screen or telling anyone.
#include <functional>
#include <string>
#include <vector>

#include "support/dialog_driver.h"
#include "plat/kernel.h"
#include "screen/dialogs.h"
#include "screen/screen.h"
#include "shell/state.h"

namespace screendlg {
namespace {

class FontsDialog : public ScreenDialogTest {};

using Strings = std::vector<std::string>;

// The tests see only the DejaVu faces: one fixed-pitch face, and the alias
// the desktop lists for it.
const char kMono[] = "DejaVu Sans Mono";
const char kAlias[] = "Monospace";
const char kSizes[] = "NFontWidth=8\nNFontHeight=13\nSFontWidth=6\nSFontHeight=10\n";

Strings FontKeys() {
  Strings out;
  for (const char* key : {"Fontface", "NFontWidth", "NFontHeight", "SFontWidth", "SFontHeight"}) {
    char value[64];
    GetProfileString("Tarvek", key, "<none>", value, sizeof value);
    out.push_back(value);
  }
  return out;
}

// Counts the profile-change notifications that reach a top-level window.
int iniChanges = 0;
LRESULT SpyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WININICHANGE) ++iniChanges;
  return DefWindowProc(hwnd, message, wParam, lParam);
}
void StartSpy() {
  WNDCLASS wc{};
  wc.lpfnWndProc = SpyProc;
  wc.hInstance = shell.hInst;
  wc.lpszClassName = "IniSpy";
  RegisterClass(&wc);
  CreateWindow("IniSpy", "spy", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, shell.hInst, nullptr);
  iniChanges = 0;
}

TEST_F(FontsDialog, OffersTheFixedPitchFacesWithTheSizesOfTheCurrentOne) {
  RunProgram(kSizes, [&](e2e::Pty&) {
    RunDriven(FONTSBOXPROC, IDD_FONTS, [](HWND d) {
      // The proportional faces (DejaVu Sans, DejaVu Serif) are left out.
      EXPECT_EQ(ListEntries(d, IDC_FONTS_FACES), (Strings{kMono, kAlias}));
      EXPECT_EQ(ListSelection(d, IDC_FONTS_FACES), 0);
      // Width and height of each pixel size the face offers, both lists alike.
      Strings sizes = ListEntries(d, IDC_FONTS_SIZE80);
      EXPECT_EQ(sizes, (Strings{" 5  8", " 6 10", " 7 12", " 8 13", " 8 14", "10 16", "11 18", "12 20", "14 24"}));
      EXPECT_EQ(ListEntries(d, IDC_FONTS_SIZE132), sizes);
      EXPECT_EQ(ListSelection(d, IDC_FONTS_SIZE80), 3);   // 8 x 13
      EXPECT_EQ(ListSelection(d, IDC_FONTS_SIZE132), 1);  // 6 x 10
      EXPECT_EQ(IsDlgButtonChecked(d, IDC_FONTS_SAVE), 1u);
      EXPECT_FALSE(Enabled(d, IDC_FONTS_SAVE));
      EXPECT_TRUE(Enabled(d, IDOK));
      Click(d, IDCANCEL);
    });
  });
}

// A face that has no fixed-pitch font (here a proportional one, which the
// screen replaced by the standard face) has no sizes to offer.
TEST_F(FontsDialog, AProportionalCurrentFaceOffersNoSizes) {
  RunProgram("Fontface=DejaVu Sans\n", [&](e2e::Pty&) {
    RunDriven(FONTSBOXPROC, IDD_FONTS, [](HWND d) {
      EXPECT_TRUE(ListEntries(d, IDC_FONTS_SIZE80).empty());
      EXPECT_TRUE(ListEntries(d, IDC_FONTS_SIZE132).empty());
      ClickRow(d, IDC_FONTS_FACES, 1);
      EXPECT_EQ(ListEntries(d, IDC_FONTS_SIZE80).size(), 9u);
      EXPECT_FALSE(Enabled(d, IDOK));
      Click(d, IDCANCEL);
    });
  });
}

struct Case {
  const char* what;
  std::string profile;
  std::function<void(HWND)> drive;  // ends with Ok or Cancel
  int result;
  Strings keys;  // Fontface, NFontWidth, NFontHeight, SFontWidth, SFontHeight afterwards
  bool notice;   // the box that the change waits for a restart
};

const Strings kUnchanged = {"Courier", "8", "13", "6", "10"};

void PickAliasWithSizes(HWND d, int row80, int row132) {
  ClickRow(d, IDC_FONTS_FACES, 1);
  EXPECT_EQ(ListSelection(d, IDC_FONTS_SIZE80), -1);
  EXPECT_EQ(ListSelection(d, IDC_FONTS_SIZE132), -1);
  EXPECT_FALSE(Enabled(d, IDOK));
  ClickRow(d, IDC_FONTS_SIZE80, row80);
  EXPECT_FALSE(Enabled(d, IDOK)) << "one size picked";
  ClickRow(d, IDC_FONTS_SIZE132, row132);
  EXPECT_TRUE(Enabled(d, IDOK));
}

TEST_F(FontsDialog, OkSavesTheFiveKeysOnlyWithAFaceAndBothSizes) {
  const Case cases[] = {
      {"another face and two sizes", kSizes, [](HWND d) { PickAliasWithSizes(d, 7, 0); Click(d, IDOK); }, 1,
       {kAlias, "12", "20", "5", "8"}, true},
      {"the same size in both lists", kSizes, [](HWND d) { PickAliasWithSizes(d, 2, 2); Click(d, IDOK); }, 1,
       {kAlias, "7", "12", "7", "12"}, true},
      {"the current choice as it is", kSizes, [](HWND d) { Click(d, IDOK); }, 1, {kMono, "8", "13", "6", "10"}, true},
      {"a current size that is not offered", "NFontWidth=8\nNFontHeight=13\nSFontWidth=5\nSFontHeight=10\n",
       [](HWND d) { Click(d, IDOK); }, 1, {"Courier", "8", "13", "5", "10"}, false},
      {"cancel", kSizes, [](HWND d) { PickAliasWithSizes(d, 7, 0); Click(d, IDCANCEL); }, 0, kUnchanged, false},
  };
  for (const Case& c : cases) {
    RunProgram(c.profile, [&](e2e::Pty&) {
      StartSpy();
      LRESULT font80 = SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_FONT80, 0);
      EXPECT_EQ(RunDriven(FONTSBOXPROC, IDD_FONTS, c.drive), c.result) << c.what;
      EXPECT_EQ(FontKeys(), c.keys) << c.what;
      EXPECT_EQ(boxes_.size(), c.notice ? 1u : 0u) << c.what;
      if (!boxes_.empty()) {
        EXPECT_EQ(boxes_[0].text, "Font change takes effect only after the program is again executed.");
        EXPECT_EQ(boxes_[0].caption, "Tarvek");
        EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
      }
      EXPECT_EQ(iniChanges, 0) << c.what;
      // The running screen keeps its font until the next start.
      EXPECT_EQ(SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_FONT80, 0), font80) << c.what;
    });
  }
}

}  // namespace
}  // namespace screendlg
