// The messages of the controls as the dialog procedures use them: list and
// combo strings (sorting, prefix search, errors), edit limits and
// selections, 8-bit text, and the dialog-item number helpers.
#include <gtest/gtest.h>

#include <QLabel>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace dlgtest {
namespace {

// Gives each test a fresh modeless dialog built from the kAllControls template, so no strings,
// limits or selections carry over. The helpers send messages straight to a control by its id, and
// the result comes back before the next step.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTemplates();
    d_ = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(kAllControls), nullptr, RecordingProc);
    ASSERT_TRUE(d_);
  }
  void TearDown() override { DestroyWindow(d_); }
  LRESULT send(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessage(d_, id, msg, wParam, lParam);
  }
  LRESULT sendText(int id, UINT msg, WPARAM wParam, const char* s) {
    return send(id, msg, wParam, reinterpret_cast<LPARAM>(s));
  }
  // The message carries no buffer size, so the strings read this way must stay under 64 bytes. The
  // buffer starts empty, so an index that is refused yields an empty string.
  std::string text(int id, UINT msg, int index) {
    char buf[64] = "";
    send(id, msg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  HWND d_ = nullptr;
};

TEST_F(Controls, SortedListOrdersWithoutCaseAndSearchesByPrefix) {
  struct Add {
    const char* s;
    LRESULT at;
  };
  // Each `at` is the position at the moment of insertion: "gamma" lands at 2 behind "Alpha" and
  // "beta". "ALPHA" compares equal to "Alpha" and goes after it, at 1, pushing "alpha2" to 2.
  for (Add a : {Add{"beta", 0}, Add{"Alpha", 0}, Add{"gamma", 2}, Add{"alpha2", 1}, Add{"ALPHA", 1}})
    EXPECT_EQ(sendText(kSorted, LB_ADDSTRING, 0, a.s), a.at) << a.s;
  std::vector<std::string> order;
  for (int i = 0; i < send(kSorted, LB_GETCOUNT); ++i) order.push_back(text(kSorted, LB_GETTEXT, i));
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "ALPHA", "alpha2", "beta", "gamma"}));

  struct Search {
    WPARAM start;
    const char* prefix;
    LRESULT found;
  };
  // The search begins at the item after `start`, and -1 begins at the top. From 2 it passes "beta"
  // and "gamma", then wraps to find "Alpha" at 0.
  const Search searches[] = {
      {static_cast<WPARAM>(-1), "al", 0}, {0, "AL", 1}, {2, "al", 0},  // after `start`, wrapping
      {static_cast<WPARAM>(-1), "Gam", 4}, {static_cast<WPARAM>(-1), "zz", LB_ERR},
  };
  for (const Search& s : searches) {
    EXPECT_EQ(sendText(kSorted, LB_FINDSTRING, s.start, s.prefix), s.found) << s.prefix;
    EXPECT_EQ(sendText(kSorted, LB_SELECTSTRING, s.start, s.prefix), s.found) << s.prefix;
    if (s.found != LB_ERR) {
      EXPECT_EQ(send(kSorted, LB_GETCURSEL), s.found) << s.prefix;
    }
  }
  EXPECT_EQ(send(kSorted, LB_GETTEXTLEN, 2), 6);
  EXPECT_EQ(send(kSorted, LB_GETTEXT, 9), LB_ERR);
  EXPECT_EQ(send(kSorted, LB_GETSELCOUNT), LB_ERR);  // one-selection list
  // Index -1 clears the selection, and LB_ERR is its normal answer, so the next line is what shows
  // the effect.
  EXPECT_EQ(send(kSorted, LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
  EXPECT_EQ(send(kSorted, LB_GETCURSEL), LB_ERR);
  // A successful delete returns how many strings remain, here 4 of 5.
  EXPECT_EQ(send(kSorted, LB_DELETESTRING, 0), 4);
  EXPECT_EQ(send(kSorted, LB_DELETESTRING, 7), LB_ERR);
  send(kSorted, LB_RESETCONTENT);
  EXPECT_EQ(send(kSorted, LB_GETCOUNT), 0);
}

TEST_F(Controls, ExtendedListSelectsSeveral) {
  for (const char* s : {"a", "b", "c", "d"}) sendText(kExtended, LB_ADDSTRING, 0, s);  // not sorted: in order
  EXPECT_EQ(send(kExtended, LB_GETSELCOUNT), 0);
  send(kExtended, LB_SETSEL, TRUE, 3);
  // Row 1 is selected after row 3, yet LB_GETSELITEMS must list the rows in ascending order.
  send(kExtended, LB_SETSEL, TRUE, 1);
  int rows[4] = {-1, -1, -1, -1};
  EXPECT_EQ(send(kExtended, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(rows)), 2);
  EXPECT_EQ(rows[0], 1);
  EXPECT_EQ(rows[1], 3);
  EXPECT_EQ(send(kExtended, LB_GETSEL, 3), 1);
  EXPECT_EQ(send(kExtended, LB_GETSEL, 2), 0);
  // For LB_SETSEL the row is in lParam, and -1 there means every row.
  send(kExtended, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
  EXPECT_EQ(send(kExtended, LB_GETSELCOUNT), 0);
  EXPECT_EQ(send(kExtended, LB_SETSEL, TRUE, 9), LB_ERR);
}

TEST_F(Controls, DropDownListStartsWithoutSelection) {
  // The strings go in as numbers count, and the indexes below rely on that order: an alphabetical
  // sort would not leave "12" at 12 or "63" at 63. Each string is a temporary that dies after its
  // send, so the control has to keep its own copy.
  for (int i = 0; i <= 63; ++i) sendText(kCombo, CB_ADDSTRING, 0, std::to_string(i).c_str());
  EXPECT_EQ(send(kCombo, CB_GETCOUNT), 64);
  EXPECT_EQ(send(kCombo, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(send(kCombo, CB_SETCURSEL, 12), 12);
  char buf[8];
  GetDlgItemText(d_, kCombo, buf, sizeof buf);
  EXPECT_STREQ(buf, "12");
  EXPECT_EQ(text(kCombo, CB_GETLBTEXT, 63), "63");
  // "5" is also a prefix of "50" to "59", but the search from the top meets index 5 first.
  EXPECT_EQ(sendText(kCombo, CB_SELECTSTRING, static_cast<WPARAM>(-1), "5"), 5);
  // 64 is one past the last index. The refused call also drops the selection of item 5 made just
  // above.
  EXPECT_EQ(send(kCombo, CB_SETCURSEL, 64), CB_ERR);
  EXPECT_EQ(send(kCombo, CB_GETCURSEL), CB_ERR);
}

TEST_F(Controls, EditLimitSelectionAndEightBitText) {
  send(kName, EM_LIMITTEXT, 5);
  QTest::keyClicks(widgetOf(GetDlgItem(d_, kName)), "abcdefg");
  char buf[16];
  GetDlgItemText(d_, kName, buf, sizeof buf);
  EXPECT_STREQ(buf, "abcde");
  // Start and end are packed into the low and high words of lParam, with the end exclusive.
  send(kName, EM_SETSEL, 0, MAKELPARAM(1, 3));
  EXPECT_EQ(send(kName, EM_GETSEL), MAKELRESULT(1, 3));
  // An end of 0xFFFF reaches to the end of the text, so it reads back as 5, the length of "abcde".
  send(kName, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  EXPECT_EQ(send(kName, EM_GETSEL), MAKELRESULT(0, 5));
  // Windows-1252 bytes come back as they went in, in an edit and a static.
  const char bytes[] = "\xE9t\xE9 \x80\x93";
  for (int id : {static_cast<int>(kName), static_cast<int>(kRight)}) {
    // Zero lifts the limit of five set above, since the text is six bytes long.
    send(kName, EM_LIMITTEXT, 0);
    SetDlgItemText(d_, id, bytes);
    GetDlgItemText(d_, id, buf, sizeof buf);
    EXPECT_STREQ(buf, bytes) << id;
  }
}

TEST_F(Controls, DialogItemNumbers) {
  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL ok;
  };
  // Blanks around the number are skipped, but trailing letters fail the whole conversion and give
  // 0. The large values sit at the edges: 4294967295 is the biggest unsigned result, and
  // 2147483648 is one too many for a signed one.
  const Case cases[] = {
      {"12", FALSE, 12, TRUE},          {"  7 ", FALSE, 7, TRUE},      {"", FALSE, 0, FALSE},
      {"12a", FALSE, 0, FALSE},         {"-3", FALSE, 0, FALSE},       {"-3", TRUE, static_cast<UINT>(-3), TRUE},
      {"4294967295", FALSE, 4294967295u, TRUE}, {"4294967296", FALSE, 0, FALSE}, {"2147483648", TRUE, 0, FALSE},
  };
  for (const Case& c : cases) {
    SetDlgItemText(d_, kName, c.text);
    // Starting at 2, neither TRUE nor FALSE, shows that the call itself writes the flag in both
    // outcomes.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(d_, kName, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  SetDlgItemInt(d_, kName, static_cast<UINT>(-25), TRUE);
  char buf[16];
  GetDlgItemText(d_, kName, buf, sizeof buf);
  EXPECT_STREQ(buf, "-25");
  SetDlgItemInt(d_, kName, 50, FALSE);
  // The success flag is optional, so a null pointer is accepted here.
  EXPECT_EQ(GetDlgItemInt(d_, kName, nullptr, FALSE), 50u);
}

// The terminal's frame: a STATIC without text in an ordinary window is a
// plain container for the window inside it.
TEST(StaticFrame, IsAPlainContainer) {
  HWND main = mainWindow();
  HWND frame = CreateWindow("STATIC", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 50, main,
                            CHILD_ID(0), GetProgramInstance(), nullptr);
  ASSERT_TRUE(frame);
  HWND inner = CreateWindow("DlgTestMain", nullptr, WS_CHILD | WS_VISIBLE, -20, 0, 300, 80, frame, CHILD_ID(1),
                            GetProgramInstance(), nullptr);
  ASSERT_TRUE(inner);
  QWidget* fw = widgetOf(frame);
  ASSERT_NE(fw, nullptr);
  // A null cast means the frame is not a text label, and the next check shows that it directly
  // parents the inner window's widget.
  EXPECT_EQ(qobject_cast<QLabel*>(fw), nullptr);
  EXPECT_EQ(widgetOf(inner)->parentWidget(), fw);
  EXPECT_EQ(widgetOf(inner)->x(), -20);  // moved inside, clipped by the frame
  // Destroying the frame must take its child window with it, so the inner handle stops being valid
  // without a call of its own.
  DestroyWindow(frame);
  EXPECT_FALSE(IsWindow(inner));
}

}  // namespace
}  // namespace dlgtest
