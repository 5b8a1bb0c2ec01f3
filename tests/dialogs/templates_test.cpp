// The templates as a user meets them: the sizes they are drawn at, every control
// inside its dialog, no two controls on top of each other, each number once,
// and only plain buttons, which their procedures set.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dialogs/dialogs.h"
#include "plat/resources.h"
#include "plat/user.h"

// One test walks the list of expected sizes, finds each number in the registered table and checks
// that template, then its controls singly and in pairs. Comparing the table's count with the
// list's length catches a template added on one side only. It reads just the template data and
// creates no window.
extern const ResourceTable kSetupDialogTable;

namespace {

struct Size {
  int number, cx, cy;
};
const Size kSizes[] = {{IDD_ABOUT, 154, 102},   {IDD_MODEM, 246, 152},       {IDD_DISPLAY, 180, 114},
                       {IDD_GENERAL, 188, 140}, {IDD_MINISETUP, 228, 90},    {IDD_FUNCTIONKEYS, 304, 82},
                       {IDD_KEYBOARD, 208, 108}, {IDD_PORT, 260, 164}};

// Compares pointer values, not strings: MAKEINTRESOURCE packs the number into the pointer itself,
// so it must not be read as text. Gives nullptr when no entry matches.
const DialogResource* Template(int number) {
  for (int i = 0; i < kSetupDialogTable.dialogCount; ++i)
    if (kSetupDialogTable.dialogs[i].name == MAKEINTRESOURCE(number)) return &kSetupDialogTable.dialogs[i];
  return nullptr;
}

// The low four bits hold one button kind as a number, not separate flags, hence mask and compare.
bool IsGroupBox(const DialogControl& c) {
  return std::string(c.className) == "BUTTON" && (c.style & 0x0F) == BS_GROUPBOX;
}

// Strict comparisons let controls touch: one at x 10 with width 20 ends at 30 and does not overlap
// one starting at 30.
bool Overlap(const DialogControl& a, const DialogControl& b) {
  return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

TEST(SetupTemplates, AreTidy) {
  EXPECT_EQ(kSetupDialogTable.dialogCount, static_cast<int>(std::size(kSizes)));
  for (const Size& size : kSizes) {
    const DialogResource* t = Template(size.number);
    ASSERT_NE(t, nullptr) << size.number;
    EXPECT_EQ(t->cx, size.cx) << size.number;
    EXPECT_EQ(t->cy, size.cy) << size.number;
    EXPECT_EQ(t->caption, nullptr) << size.number;
    EXPECT_TRUE((t->style & WS_POPUP) && (t->style & DS_MODALFRAME)) << size.number;
    ASSERT_GT(t->count, 0);
    EXPECT_EQ(t->controls[0].style & 0x0F, static_cast<DWORD>(SS_CENTER)) << size.number << ": the title first";
    std::set<int> numbers;
    for (int i = 0; i < t->count; ++i) {
      const DialogControl& c = t->controls[i];
      std::string what = std::to_string(size.number) + "/" + std::to_string(c.id) + " \"" + c.text + "\"";
      EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.cx <= t->cx && c.y + c.cy <= t->cy) << what;
      // Controls with -1 share that number, so it may repeat.
      if (c.id != -1) {
        EXPECT_TRUE(numbers.insert(c.id).second) << what << ": number used twice";
      }
      if (std::string(c.className) == "BUTTON") {
        DWORD kind = c.style & 0x0F;
        EXPECT_NE(kind, static_cast<DWORD>(BS_AUTOCHECKBOX)) << what;
        EXPECT_NE(kind, static_cast<DWORD>(BS_AUTORADIOBUTTON)) << what;
      }
      // Starting at i + 1 compares each pair once and no control with itself.
      for (int j = i + 1; j < t->count; ++j) {
        const DialogControl& other = t->controls[j];
        // A group box is a frame around other controls, so overlapping it is expected.
        if (IsGroupBox(c) || IsGroupBox(other)) continue;
        EXPECT_FALSE(Overlap(c, other)) << what << " and " << other.id << " \"" << other.text << "\"";
      }
    }
  }
}

}  // namespace
