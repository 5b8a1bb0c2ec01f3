// Message boxes: the button pressed comes back, by mouse or key; the
// default button; Escape; the owner is disabled while the box is up; the
// test hook answers instead of a box.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "dialog_fixture.h"

namespace dlgtest {
namespace {

TEST(MessageBox, HookAnswersWithoutABox) {
  std::string text, caption;
  UINT type = 0;
  plat::testing::SetMessageBoxHook([&](HWND, const std::string& t, const std::string& c, UINT ty) {
    text = t;
    caption = c;
    type = ty;
    return IDNO;
  });
  bool boxShown = false;
  // Stands by in case a box opens after all: it notes the fact and ends the box, so the test fails
  // instead of waiting for input.
  plat::testing::SetDialogHook([&](HWND d) {
    boxShown = true;
    EndDialog(d, 0);
  });
  EXPECT_EQ(MessageBox(nullptr, "Abort the current file transfer", "Kermit", MB_YESNO | MB_ICONQUESTION), IDNO);
  // Both hooks refer to locals of this test, so they are removed before it returns.
  plat::testing::SetMessageBoxHook(nullptr);
  plat::testing::SetDialogHook(nullptr);
  EXPECT_FALSE(boxShown);
  EXPECT_EQ(text, "Abort the current file transfer");
  EXPECT_EQ(caption, "Kermit");
  EXPECT_EQ(type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
}

TEST(MessageBox, ReturnsThePressedButton) {
  enum Act { Click, Key };
  struct Case {
    const char* what;
    UINT type;
    Act act;
    int clickId;   // Click: the button; Key: unused
    Qt::Key key;   // Key: sent to the focused button
    int expected;  // 0: the box stays up (then Yes/Retry is clicked)
  };
  // Key rows name no button. They depend on which one has the focus when the box opens: with
  // MB_DEFBUTTON2 in a Yes/No/Cancel box that is No, so Enter must give IDNO.
  const Case cases[] = {
      {"No clicked", MB_YESNO | MB_ICONQUESTION, Click, IDNO, Qt::Key_unknown, IDNO},
      {"Enter on the second default", MB_YESNOCANCEL | MB_DEFBUTTON2, Key, 0, Qt::Key_Return, IDNO},
      {"Enter on the third default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, Key, 0, Qt::Key_Return, IDIGNORE},
      {"Enter on the first", MB_OKCANCEL | MB_ICONEXCLAMATION, Key, 0, Qt::Key_Return, IDOK},
      {"Escape with Cancel", MB_OKCANCEL, Key, 0, Qt::Key_Escape, IDCANCEL},
      {"Escape in an OK box", MB_OK | MB_ICONINFORMATION, Key, 0, Qt::Key_Escape, IDOK},
      {"Escape without Cancel does nothing", MB_YESNO, Key, 0, Qt::Key_Escape, 0},
      {"Retry clicked", MB_RETRYCANCEL | MB_ICONSTOP, Click, IDRETRY, Qt::Key_unknown, IDRETRY},
  };
  HWND owner = mainWindow();
  for (const Case& c : cases) {
    bool ownerDisabled = false, stayed = false;
    std::string text, caption;
    // Set again for each row, because the hook removes itself as soon as it runs.
    plat::testing::SetDialogHook([&](HWND box) {
      plat::testing::SetDialogHook(nullptr);
      ownerDisabled = !IsWindowEnabled(owner);
      char buf[128];
      // The message text is read from the control with the id 0xFFFF. It is copied to `text` at
      // once, as the caption reuses the buffer.
      GetDlgItemText(box, 0xFFFF, buf, sizeof buf);
      text = buf;
      GetWindowText(box, buf, sizeof buf);
      caption = buf;
      if (c.act == Click)
        plat::testing::ClickControl(GetDlgItem(box, c.clickId));
      else
        QTest::keyClick(widgetOf(GetFocus()), c.key);
      // For the row where Escape must do nothing, a box that is still there proves the point. Yes
      // is then clicked to let MessageBox return, which is why IDYES is expected below in place of
      // 0.
      if (c.expected == 0 && IsWindow(box)) {
        stayed = true;
        plat::testing::ClickControl(GetDlgItem(box, IDYES));
      }
    });
    int r = MessageBox(owner, "Do you wish to append to this file?", "Tarvek", c.type);
    EXPECT_EQ(r, c.expected ? c.expected : IDYES) << c.what;
    EXPECT_EQ(stayed, c.expected == 0) << c.what;
    EXPECT_TRUE(ownerDisabled) << c.what;
    // The owner must be enabled again by the time MessageBox returns, or the next row would start
    // with a disabled one.
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
    EXPECT_EQ(text, "Do you wish to append to this file?") << c.what;
    EXPECT_EQ(caption, "Tarvek") << c.what;
  }
}

TEST(MessageBox, FromInsideAModalDialogComesBackToIt) {
  int r = runDialog(kAllControls, [](HWND d) {
    // Moves the focus off the first tab stop, so that finding it here again after the box shows it
    // was restored and not just set anew.
    SetFocus(GetDlgItem(d, kAutoCheck));
    // Setting a second hook works because runDialog clears its own before it calls this function.
    plat::testing::SetDialogHook([d](HWND box) {
      plat::testing::SetDialogHook(nullptr);
      EXPECT_FALSE(IsWindowEnabled(d));  // the dialog owns the box
      plat::testing::ClickControl(GetDlgItem(box, IDOK));
    });
    EXPECT_EQ(MessageBox(d, "Font change takes effect only after the program is again executed.", "Tarvek",
                         MB_OK | MB_ICONINFORMATION),
              IDOK);
    EXPECT_TRUE(IsWindowEnabled(d));
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kAutoCheck));
  }, 9);
  // 9 is the value runDialog ends the dialog with. The IDOK from the box must not have ended the
  // dialog around it.
  EXPECT_EQ(r, 9);
}

}  // namespace
}  // namespace dlgtest
