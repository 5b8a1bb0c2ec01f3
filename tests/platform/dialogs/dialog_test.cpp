// Modal dialogs from templates, driven by real input through Qt's event
// system: what the dialog procedure is told, the keyboard, the spinner, the
// modal loop, and modeless child dialogs.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest/QTest>

#include "dialog_fixture.h"

namespace dlgtest {
namespace {

HWND item(HWND d, int id) { return GetDlgItem(d, id); }

// Filters `seen` afresh on each call, so the result is a snapshot. Clear `seen` before an action
// to get only the commands which that action caused.
std::vector<Msg> commands() {
  std::vector<Msg> out;
  for (const Msg& m : seen)
    if (m.message == WM_COMMAND) out.push_back(m);
  return out;
}

// The list must be filled first, since `row` is looked up in the widget. A failed ASSERT here
// leaves only this helper, and the calling test goes on.
void clickListRow(HWND list, int row, bool twice = false) {
  auto* l = qobject_cast<QListWidget*>(widgetOf(list));
  ASSERT_NE(l, nullptr);
  // visualItemRect answers in viewport coordinates, which is why the clicks below go to the
  // viewport and not to the list widget itself.
  QPoint at = l->visualItemRect(l->item(row)).center();
  // A double click is a click followed by the press that Qt reports as double.
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
  if (twice) QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
}

// The checks run inside the modal loop, through runDialog's callback. 1234 must arrive as the
// lParam of WM_INITDIALOG, and 42 must come back as the dialog's result.
TEST(Dialog, OpensWithEveryControlAndInitialises) {
  int initialised = 0;
  int r = runDialog(
      kAllControls,
      [&](HWND d) {
        // Guards front(), which must not be called on an empty vector. WM_INITDIALOG has to be the
        // first message recorded, not just one of them.
        ASSERT_FALSE(seen.empty());
        const Msg& init = seen.front();
        EXPECT_EQ(init.message, static_cast<UINT>(WM_INITDIALOG));
        EXPECT_EQ(reinterpret_cast<HWND>(init.wParam), item(d, kName));  // the first tab stop
        EXPECT_EQ(init.lParam, 1234);
        EXPECT_EQ(GetFocus(), item(d, kName));  // TRUE from WM_INITDIALOG: the system sets it
        for (int id : std::initializer_list<int>{kName, kRight, kCentred, kPlainOne, kPlainTwo, kAutoOne, kAutoTwo, kPlainCheck, kAutoCheck,
                       kSorted, kExtended, kCombo, kSpinner, IDOK, IDCANCEL})
          EXPECT_NE(widgetOf(item(d, id)), nullptr) << id;
        EXPECT_TRUE(IsWindowVisible(d));
        // Dialog units: 4 per average character width, 8 per line height.
        RECT rc;
        // The template gives this field 60 by 12 units, so a size taken over as pixels without
        // conversion would fail both comparisons.
        GetClientRect(item(d, kName), &rc);
        EXPECT_GT(rc.right, 60);
        EXPECT_GT(rc.bottom, 12);
        // The answer packs two values: the high word says that there is a default button, the low
        // word holds its id.
        EXPECT_EQ(HIWORD(SendMessage(d, DM_GETDEFID, 0, 0)), DC_HASDEFID);
        EXPECT_EQ(LOWORD(SendMessage(d, DM_GETDEFID, 0, 0)), IDOK);
        // A failed ASSERT returns from the lambda before this line, so a count of 1 afterwards
        // shows that the callback ran to its end exactly once.
        ++initialised;
      },
      42, nullptr, 1234);
  EXPECT_EQ(r, 42);
  EXPECT_EQ(initialised, 1);
}

TEST(Dialog, UserInputBecomesTheWindowsNotifications) {
  struct Case {
    const char* what;
    std::function<void(HWND)> act;
    int id;
    int code;
  };
  // The rows run in order on one open dialog and their effects add up. Typing puts "ab" in the
  // edit, the next row replaces it with "set", and the checks after the loop read the final state,
  // so reordering rows can break them.
  const Case cases[] = {
      {"default push button", [](HWND d) { QTest::mouseClick(widgetOf(item(d, IDOK)), Qt::LeftButton); }, IDOK,
       BN_CLICKED},
      {"push button", [](HWND d) { QTest::mouseClick(widgetOf(item(d, IDCANCEL)), Qt::LeftButton); }, IDCANCEL,
       BN_CLICKED},
      {"plain check box", [](HWND d) { QTest::mouseClick(widgetOf(item(d, kPlainCheck)), Qt::LeftButton); },
       kPlainCheck, BN_CLICKED},
      {"auto check box", [](HWND d) { QTest::mouseClick(widgetOf(item(d, kAutoCheck)), Qt::LeftButton); },
       kAutoCheck, BN_CLICKED},
      {"plain radio", [](HWND d) { QTest::mouseClick(widgetOf(item(d, kPlainTwo)), Qt::LeftButton); }, kPlainTwo,
       BN_CLICKED},
      {"auto radio", [](HWND d) { QTest::mouseClick(widgetOf(item(d, kAutoTwo)), Qt::LeftButton); }, kAutoTwo,
       BN_CLICKED},
      {"typing", [](HWND d) { QTest::keyClicks(widgetOf(item(d, kName)), "ab"); }, kName, EN_CHANGE},
      {"program's text", [](HWND d) { SetDlgItemText(d, kName, "set"); }, kName, EN_CHANGE},
      {"sorted list click", [](HWND d) { clickListRow(item(d, kSorted), 1); }, kSorted, LBN_SELCHANGE},
      {"extended list click", [](HWND d) { clickListRow(item(d, kExtended), 2); }, kExtended, LBN_SELCHANGE},
      {"drop-down list key", [](HWND d) { QTest::keyClick(widgetOf(item(d, kCombo)), Qt::Key_Down); }, kCombo,
       CBN_SELCHANGE},
  };
  runDialog(kAllControls, [&](HWND d) {
    // The lists must be filled before the rows click in them. kSorted turns the three strings into
    // Alpha, beta, gamma, so its row 1 is "beta", although "beta" was added first.
    for (const char* s : {"beta", "Alpha", "gamma"}) {
      SendDlgItemMessage(d, kSorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessage(d, kExtended, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessage(d, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    // Starts the automatic group on its first button, so that the later click on kAutoTwo has
    // something to uncheck.
    CheckRadioButton(d, kAutoOne, kAutoTwo, kAutoOne);
    for (const Case& c : cases) {
      seen.clear();
      c.act(d);
      // Only the first command is compared, because an action may cause several: the typing row
      // sends two characters.
      std::vector<Msg> got = commands();
      ASSERT_FALSE(got.empty()) << c.what;
      EXPECT_EQ(got.front().wParam, static_cast<WPARAM>(c.id)) << c.what;
      // Commands use the 16-bit layout: wParam is the control id alone, while lParam holds the
      // window in its low word and the notification code in its high word.
      EXPECT_EQ(HIWORD(got.front().lParam), c.code) << c.what;
      EXPECT_EQ(LOWORD(got.front().lParam), WORD_FROM_HWND(item(d, c.id))) << c.what;
    }
    // Plain buttons wait for the procedure; automatic ones change themselves.
    EXPECT_EQ(IsDlgButtonChecked(d, kPlainCheck), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, kAutoCheck), 1u);
    EXPECT_EQ(IsDlgButtonChecked(d, kPlainTwo), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, kAutoTwo), 1u);
    EXPECT_EQ(IsDlgButtonChecked(d, kAutoOne), 0u);
    char buf[16];
    GetDlgItemText(d, kName, buf, sizeof buf);
    EXPECT_STREQ(buf, "set");
    EXPECT_EQ(SendDlgItemMessage(d, kSorted, LB_GETCURSEL, 0, 0), 1);  // "beta" after "Alpha"
    // The combo box had no selection before its row ran, so one Down key lands on row 0.
    EXPECT_EQ(SendDlgItemMessage(d, kCombo, CB_GETCURSEL, 0, 0), 0);
    // What the program itself selects or checks is not reported.
    seen.clear();
    SendDlgItemMessage(d, kSorted, LB_SETCURSEL, 2, 0);
    // Index -1 means every row of a multiple-selection list box.
    SendDlgItemMessage(d, kExtended, LB_SETSEL, TRUE, -1);
    SendDlgItemMessage(d, kCombo, CB_SETCURSEL, 2, 0);
    CheckDlgButton(d, kPlainCheck, 1);
    EXPECT_TRUE(commands().empty());
  });
}

TEST(Dialog, ListDoubleClickAndExtendedSelection) {
  runDialog(kAllControls, [](HWND d) {
    for (const char* s : {"one", "two", "three", "four"})
      SendDlgItemMessage(d, kExtended, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    seen.clear();
    clickListRow(item(d, kExtended), 1, true);
    bool dbl = false;
    // The first click of the pair may report a selection change of its own, so the double click
    // only has to be somewhere among the commands.
    for (const Msg& m : commands()) dbl |= m.wParam == kExtended && HIWORD(m.lParam) == LBN_DBLCLK;
    EXPECT_TRUE(dbl);
    // Shift+click extends the selection.
    auto* l = qobject_cast<QListWidget*>(widgetOf(item(d, kExtended)));
    // The double click left row 1 as the anchor. Extending to row 3 selects rows 1, 2 and 3, hence
    // the count of 3 and the first and last values checked below.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ShiftModifier, l->visualItemRect(l->item(3)).center());
    EXPECT_EQ(SendDlgItemMessage(d, kExtended, LB_GETSELCOUNT, 0, 0), 3);
    int rows[8] = {};
    // 8 is the room in `rows`; the return value is the number of indexes written. The ASSERT keeps
    // the checks below from reading entries that were not filled.
    ASSERT_EQ(SendDlgItemMessage(d, kExtended, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(rows)), 3);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[2], 3);
  });
}

TEST(Dialog, SpinnerArrowsSendLineCodesWithTheBarsHandle) {
  runDialog(kAllControls, [](HWND d) {
    HWND bar = item(d, kSpinner);
    QWidget* w = widgetOf(bar);
    ASSERT_NE(w, nullptr);
    struct Case {
      QPoint at;
      int code;
    };
    // The points lie just inside the top and bottom edges, over the two arrows. They are worked
    // out from the widget's size, so they hold whatever the template's units come to in pixels.
    const Case cases[] = {{QPoint(w->width() / 2, 2), SB_LINEUP}, {QPoint(w->width() / 2, w->height() - 3), SB_LINEDOWN}};
    for (const Case& c : cases) {
      seen.clear();
      QTest::mouseClick(w, Qt::LeftButton, {}, c.at);
      // One click makes exactly two messages, the line code and then SB_ENDSCROLL. The ASSERT
      // protects the indexing that follows.
      ASSERT_EQ(seen.size(), 2u);
      EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_VSCROLL));
      EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>(c.code));
      // Scroll messages carry the bar in the high word of lParam, unlike commands, which carry the
      // control in the low word.
      EXPECT_EQ(HIWORD(seen[0].lParam), WORD_FROM_HWND(bar));
      EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>(SB_ENDSCROLL));
    }
    // The bar shows what the program sets, never what was clicked.
    SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
    SetScrollPos(bar, SB_CTL, 5, TRUE);
    // Were the bar to follow the click itself, the upper arrow would take it below 5. Both the
    // API's position and the Qt widget's value are checked, as they could differ.
    QTest::mouseClick(w, Qt::LeftButton, {}, cases[0].at);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5);
    EXPECT_EQ(static_cast<QScrollBar*>(w)->value(), 5);
  });
}

TEST(Dialog, KeyboardEnterEscapeAndTab) {
  struct Case {
    const char* what;
    int focusId;      // the control that has the focus
    Qt::Key key;
    bool disableDefault;
    int expectId;     // 0: no command
  };
  const Case cases[] = {
      {"Enter in a field presses the default button", kName, Qt::Key_Return, false, IDOK},
      {"keypad Enter too", kSorted, Qt::Key_Enter, false, IDOK},
      {"Enter on another push button presses that one", IDCANCEL, Qt::Key_Return, false, IDCANCEL},
      {"Escape is Cancel", kName, Qt::Key_Escape, false, IDCANCEL},
      {"a disabled default button only beeps", kName, Qt::Key_Return, true, 0},
  };
  // Each row opens a dialog of its own, so the default button disabled in the last row affects no
  // other.
  for (const Case& c : cases) {
    // The beep counter is not reset between rows, so the test compares it with its value from just
    // before the dialog.
    int beeps = plat::testing::BeepCount();
    runDialog(kAllControls, [&](HWND d) {
      if (c.disableDefault) EnableWindow(item(d, IDOK), FALSE);
      SetFocus(item(d, c.focusId));
      // Cleared after SetFocus, so that anything the focus change reports does not count against
      // the single command expected from the key.
      seen.clear();
      QTest::keyClick(widgetOf(item(d, c.focusId)), c.key);
      std::vector<Msg> got = commands();
      if (c.expectId == 0) {
        EXPECT_TRUE(got.empty()) << c.what;
        EXPECT_EQ(plat::testing::BeepCount(), beeps + 1) << c.what;
        // Leaves only the lambda; runDialog then ends the dialog and the loop goes on.
        return;
      }
      ASSERT_EQ(got.size(), 1u) << c.what;
      EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(c.expectId)) << c.what;
      EXPECT_EQ(LOWORD(got[0].lParam), WORD_FROM_HWND(item(d, c.expectId))) << c.what;
    });
  }
  // Tab and Shift+Tab walk the tab stops in template order.
  runDialog(kAllControls, [](HWND d) {
    EXPECT_EQ(GetFocus(), item(d, kName));
    QTest::keyClick(widgetOf(item(d, kName)), Qt::Key_Tab);
    // The two aligned statics and the group box between these controls have no WS_TABSTOP, so Tab
    // passes over them.
    EXPECT_EQ(GetFocus(), item(d, kPlainOne));
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, so that is the key to send.
    QTest::keyClick(widgetOf(item(d, kPlainOne)), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(GetFocus(), item(d, kName));
    // kSpinner stands between the combo box and the Ok button in the template, but it is not a tab
    // stop.
    EXPECT_EQ(GetNextDlgTabItem(d, item(d, kCombo), FALSE), item(d, IDOK));
    // Going backwards from the first tab stop wraps round to the last one.
    EXPECT_EQ(GetNextDlgTabItem(d, item(d, kName), TRUE), item(d, IDCANCEL));
  });
}

TEST(Dialog, ArrowsMoveThroughARadioGroupAndClickIt) {
  runDialog(kAllControls, [](HWND d) {
    SetFocus(item(d, kAutoOne));
    seen.clear();
    QTest::keyClick(widgetOf(item(d, kAutoOne)), Qt::Key_Down);
    EXPECT_EQ(GetFocus(), item(d, kAutoTwo));
    EXPECT_EQ(IsDlgButtonChecked(d, kAutoTwo), 1u);
    ASSERT_FALSE(commands().empty());
    // The last command is the one compared, so earlier reports caused by the move are allowed.
    EXPECT_EQ(commands().back().wParam, static_cast<WPARAM>(kAutoTwo));
    // The group wraps and ends at the next WS_GROUP control.
    EXPECT_EQ(GetNextDlgGroupItem(d, item(d, kAutoTwo), FALSE), item(d, kAutoOne));
    // TRUE asks for the previous item. From the first button of the plain group that wraps to
    // kPlainTwo and does not reach a control of another group.
    EXPECT_EQ(GetNextDlgGroupItem(d, item(d, kPlainOne), TRUE), item(d, kPlainTwo));
  });
}

TEST(Dialog, MnemonicOfALabelFocusesTheNextControl) {
  runDialog(kAllControls, [](HWND d) {
    // The focus starts away from the edit, so finding it there afterwards shows that the mnemonic
    // moved it.
    SetFocus(item(d, IDCANCEL));
    QTest::keyClick(widgetOf(item(d, IDCANCEL)), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(GetFocus(), item(d, kName));
    char buf[16];
    // The group box has the id -1 too; the label comes first in the template, and it is the
    // label's text that is expected.
    GetWindowText(item(d, -1), buf, sizeof buf);
    EXPECT_STREQ(buf, "&Name:");  // the window keeps its text; the label shows "Name:"
  });
}

// Does without runDialog, whose hook would end the dialog at once. Here the hook only starts
// things and returns, so the dialog can end only if the modal loop delivers messages to another
// window, the owner.
TEST(Dialog, ModalLoopDispatchesPostedMessagesAndTimersAndDisablesTheOwner) {
  registerTemplates();
  HWND owner = mainWindow();
  ASSERT_TRUE(owner);
  int posted = 0;
  HWND open = nullptr;
  // The owner ends the dialog from its timer, once the posted message came.
  mainHandler = [&](HWND h, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_USER + 7) ++posted;
    if (msg != WM_TIMER) return msg == WM_USER + 7;
    // A timer repeats until it is killed, and one tick is enough.
    KillTimer(h, 1);
    // The result tells the order of events: 7 if the posted message came before the timer, 3 if it
    // did not.
    EndDialog(open, posted ? 7 : 3);
    return true;
  };
  bool ownerDisabled = false;
  plat::testing::SetDialogHook([&](HWND d) {
    plat::testing::SetDialogHook(nullptr);
    open = d;
    // Has to be read while the dialog is up, since the owner is enabled again by the time
    // DialogBox returns.
    ownerDisabled = !IsWindowEnabled(owner);
    PostMessage(owner, WM_USER + 7, 0, 0);
    SetTimer(owner, 1, 20, nullptr);
  });
  int r = DialogBox(GetProgramInstance(), MAKEINTRESOURCE(kAllControls), owner, RecordingProc);
  // The handler refers to locals of this test, while the main window lives on for later tests, so
  // it must be removed here.
  mainHandler = nullptr;
  EXPECT_EQ(r, 7);
  EXPECT_EQ(posted, 1);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(open));
  EXPECT_EQ(GetFocus(), owner);  // the owner has the focus again
}

TEST(Dialog, CloseButtonIsCancelAndAMissingTemplateFails) {
  registerTemplates();
  int r = runDialog(kAllControls, [](HWND d) {
    seen.clear();
    SendMessage(d, WM_CLOSE, 0, 0);
    // The command need not have arrived when SendMessage returns, so the loop runs until it is
    // recorded. The procedure does not act on it, and the dialog stays open for runDialog to end
    // with 5.
    plat::testing::RunLoopUntil([] { return !commands().empty(); }, 1000);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].wParam, static_cast<WPARAM>(IDCANCEL));
  }, 5);
  EXPECT_EQ(r, 5);
  // No row of kDialogs has the number 4242, so no dialog opens and the failure shows as -1.
  EXPECT_EQ(DialogBox(GetProgramInstance(), MAKEINTRESOURCE(4242), nullptr, RecordingProc), -1);
}

TEST(Dialog, ModelessChildDialogLivesInsideItsOwner) {
  registerTemplates();
  HWND main = mainWindow();
  seen.clear();
  // No modal loop runs for this one: WM_INITDIALOG must already be in `seen` when CreateDialog
  // returns.
  HWND box = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(kChildBox), main, RecordingProc);
  ASSERT_TRUE(box);
  EXPECT_EQ(GetParent(box), main);
  EXPECT_TRUE(IsWindowVisible(box));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_INITDIALOG));
  // Its client area lies below its caption, at the template's place.
  RECT rc, mainRc;
  GetWindowRect(box, &rc);
  GetWindowRect(main, &mainRc);
  EXPECT_GT(rc.left, mainRc.left);
  // 24 is the template's y in dialog units, eight to a line. At 13 pixels a line that makes 24 *
  // 13 / 8 = 39 pixels, and the main window's own frame and caption come on top.
  EXPECT_GT(rc.top - mainRc.top, 24 * 13 / 8);
  seen.clear();
  QTest::mouseClick(widgetOf(GetDlgItem(box, IDCANCEL)), Qt::LeftButton);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0].wParam, static_cast<WPARAM>(IDCANCEL));
  // The main window is shared with other tests, so the child must not be left in it.
  DestroyWindow(box);
  EXPECT_FALSE(IsWindow(box));
}

}  // namespace
}  // namespace dlgtest
