// The Copy lines dialog in the running program: the highlight that follows
// the fields and the spinners by toggling only the difference, the range
// checks, and the rows as clipboard text.
#include <functional>
#include <string>

#include "support/dialog_driver.h"
#include "plat/testing_kernel.h"
#include "screen/dialogs.h"
#include "shell/state.h"

namespace screendlg {
namespace {

// Gives these tests a suite name of their own; the setup is all in the base class.
class CopyDialog : public ScreenDialogTest {};

const char kTenRows[] = "Rows=10\n";

// Each step acts on the state the previous one left, so its expected values hold only in the order
// of the table.
struct Step {
  const char* what;
  std::function<void(HWND)> act;
  const char* highlight;  // one character per row, '#' highlighted
  bool ok;                // "Ok" enabled
  const char* first;      // the fields afterwards
  const char* last;
};

// These helpers return the action instead of doing it, because the dialog does not exist yet when
// the table is built. The text is kept as a pointer, which is fine for the literals used here.
auto TypeFirst(const char* text) { return [text](HWND d) { Type(d, IDC_COPY_FIRST, text); }; }
auto TypeLast(const char* text) { return [text](HWND d) { Type(d, IDC_COPY_LAST, text); }; }
auto Arrow(int spinner, bool up) { return [spinner, up](HWND d) { ClickArrow(d, spinner, up); }; }
// Up means toward the top of the screen, so it lowers the row number.
const bool kUp = true, kDown = false;

// While the fields do not hold a valid range, the highlight stays at the last valid one and "Ok"
// is disabled. After 4 to 7, typing 11 as the last row keeps rows 4 to 7 marked, and correcting it
// to 8 adds just row 8. The spinners stop at row 1, at the last row and where the two fields meet,
// so they never produce an invalid range.
TEST_F(CopyDialog, TheHighlightFollowsEveryValidRange) {
  const Step steps[] = {
      {"last 5", TypeLast("5"), "#####.....", true, "1", "5"},
      {"first 3", TypeFirst("3"), "..###.....", true, "3", "5"},
      {"first 4 un-highlights row 3 only", TypeFirst("4"), "...##.....", true, "4", "5"},
      {"last 7 highlights rows 6 and 7", TypeLast("7"), "...####...", true, "4", "7"},
      {"last beyond the screen", TypeLast("11"), "...####...", false, "4", "11"},
      {"last corrected", TypeLast("8"), "...#####..", true, "4", "8"},
      {"first not a number", TypeFirst("x"), "...#####..", false, "x", "8"},
      {"first 0", TypeFirst("0"), "...#####..", false, "0", "8"},
      {"first above last", TypeFirst("9"), "...#####..", false, "9", "8"},
      {"first 2", TypeFirst("2"), ".#######..", true, "2", "8"},
      {"first spinner up", Arrow(IDC_COPY_FIRSTSPIN, kUp), "########..", true, "1", "8"},
      {"first spinner stops at 1", Arrow(IDC_COPY_FIRSTSPIN, kUp), "########..", true, "1", "8"},
      {"last spinner down", Arrow(IDC_COPY_LASTSPIN, kDown), "#########.", true, "1", "9"},
      {"last spinner down again", Arrow(IDC_COPY_LASTSPIN, kDown), "##########", true, "1", "10"},
      {"last spinner stops at the last row", Arrow(IDC_COPY_LASTSPIN, kDown), "##########", true, "1", "10"},
      {"first 9", TypeFirst("9"), "........##", true, "9", "10"},
      {"first spinner down", Arrow(IDC_COPY_FIRSTSPIN, kDown), ".........#", true, "10", "10"},
      {"first spinner never passes last", Arrow(IDC_COPY_FIRSTSPIN, kDown), ".........#", true, "10", "10"},
      {"last spinner never passes first", Arrow(IDC_COPY_LASTSPIN, kUp), ".........#", true, "10", "10"},
  };
  RunProgram(kTenRows, [&](e2e::Pty&) {
    RunDriven(COPYBOXPROC, IDD_COPYLINES, [&](HWND d) {
      // Checked before any step, because the first step already shrinks the range from its opening
      // 1 to 10.
      EXPECT_EQ(Highlight(), "##########") << "opening highlights the whole screen";
      EXPECT_EQ(ItemText(d, IDC_COPY_FIRST), "1");
      EXPECT_EQ(ItemText(d, IDC_COPY_LAST), "10");
      for (const Step& s : steps) {
        s.act(d);
        EXPECT_EQ(Highlight(), s.highlight) << s.what;
        EXPECT_EQ(Enabled(d, IDOK), s.ok) << s.what;
        EXPECT_EQ(ItemText(d, IDC_COPY_FIRST), s.first) << s.what;
        EXPECT_EQ(ItemText(d, IDC_COPY_LAST), s.last) << s.what;
      }
      // The fields stand at 10 and 10, so this arrow can still move; what counts is where the
      // focus goes.
      Arrow(IDC_COPY_FIRSTSPIN, kUp)(d);
      EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_COPY_FIRST)) << "a spinner gives its field the focus";
      Click(d, IDCANCEL);
    });
    // The dialog was cancelled with rows still marked, so closing it must clear them.
    EXPECT_EQ(Highlight(), "..........");
  });
}

// The result tells how the dialog was closed, not whether the copy worked: "Ok" gives 1 even when
// the clipboard keeps its old text.
struct Ending {
  const char* what;
  std::function<void(HWND)> end;
  int result;
  const char* clipboard;
};

// Row 2 holds a word followed by blanks, row 3 is blank.
TEST_F(CopyDialog, OkCopiesTheRowsAsTextAndEveryEndingClearsTheHighlight) {
  // Rows 2 and 3 give "word\r\n\r\n": the blanks after the word are dropped, and the blank row
  // still adds its line end. The endings that copy nothing must leave "before" untouched.
  const Ending endings[] = {
      {"ok", [](HWND d) { Click(d, IDOK); }, 1, "word\r\n\r\n"},
      {"cancel", [](HWND d) { Click(d, IDCANCEL); }, 0, "before"},
      {"no memory for the text",
       [](HWND d) {
         // Set just before the click, so that the failure meets the copy and not the allocations
         // made while the dialog opened.
         plat::testing::failNextGlobalAllocs(1);
         Click(d, IDOK);
         // Clears a failure that was not used up, which would otherwise hit a later clipboard
         // call.
         plat::testing::failNextGlobalAllocs(0);
       },
       1, "before"},
      {"another program holds the clipboard",
       [](HWND d) {
         // Holding the clipboard for the main window keeps the dialog from opening it.
         ASSERT_TRUE(OpenClipboard(shell.hwndMain));
         Click(d, IDOK);
         // Released before the check below, which has to read the clipboard itself.
         CloseClipboard();
       },
       1, "before"},
  };
  RunProgram(kTenRows, [&](e2e::Pty& host) {
    // The escape sequence moves to row 2, column 1, and the blanks after the word are there to be
    // trimmed.
    host.write("top\033[2;1Hword   ");
    // The host's bytes arrive while messages are pumped, so the test waits for the row to appear.
    // ScreenRow counts from 0.
    ASSERT_TRUE(PumpUntil([&] { return ScreenRow(1) == "word"; }));
    for (const Ending& e : endings) {
      // Fresh text for each ending, so that a result left by the previous one cannot pass for this
      // one's.
      PutClipboardText("before");
      int result = RunDriven(COPYBOXPROC, IDD_COPYLINES, [&](HWND d) {
        // The order matters: 2 to 10 is valid on the way to 2 to 3.
        Type(d, IDC_COPY_FIRST, "2");
        Type(d, IDC_COPY_LAST, "3");
        EXPECT_EQ(Highlight(), ".##.......") << e.what;
        e.end(d);
      });
      EXPECT_EQ(result, e.result) << e.what;
      EXPECT_EQ(ClipboardText(), e.clipboard) << e.what;
      EXPECT_EQ(Highlight(), "..........") << e.what;
    }
  });
}

// A screen whose cells hold every code 0..255 (ESC # 7) copies whole: each
// row, a control code as a space, never cut at a NUL cell.
TEST_F(CopyDialog, CellsWithControlCodesCopyEveryRowWhole) {
  RunProgram(kTenRows, [&](e2e::Pty& host) {
    host.write("\033#7");
    // Waits for the very cell the test is about. The mask drops the attribute in the high byte.
    ASSERT_TRUE(PumpUntil([&] {
      for (int c = 0; c < shell.screen.nCols; ++c)
        if ((shell.screen.rowTable[0][c] & 0xFF) == 0) return true;
      return false;
    })) << "a NUL cell on the first row";
    std::string want;
    // The expected text is built from the cells themselves, before the dialog opens.
    for (int r = 0; r < shell.screen.nRows; ++r) {
      std::string row;
      for (int c = 0; c < shell.screen.nCols; ++c) {
        // Unsigned, so that codes from 128 up do not turn negative and pass for control codes.
        unsigned char ch = shell.screen.rowTable[r][c] & 0xFF;
        row += ch < 32 || ch == 127 ? ' ' : static_cast<char>(ch);
      }
      // On a blank row the search finds nothing, and npos + 1 wraps to 0, which leaves just the
      // line end.
      want += row.substr(0, row.find_last_not_of(' ') + 1) + "\r\n";
    }
    RunDriven(COPYBOXPROC, IDD_COPYLINES, [&](HWND d) { Click(d, IDOK); });
    std::string got = ClipboardText();
    EXPECT_EQ(got, want);
    // A separate check on the length: text cut at the NUL on the first row could not reach 200
    // characters.
    EXPECT_GT(got.size(), 200u) << "every row, not only what comes before the first NUL";
  });
}

}  // namespace
}  // namespace screendlg
