// Tab through a dialog as a user does: the focus runs down each column of
// the Modem dialog, then on to the next; a radio group is entered at its
// checked button, also a group whose first button is disabled.
#include <QApplication>
#include <QtTest/QTest>

#include <set>
#include <vector>

#include "dialogs/dialogs.h"
#include "plat/user.h"
#include "setup_fixture.h"

namespace setuptest {
namespace {

int Focused() { return GetDlgCtrlID(GetFocus()); }


// The controls that the focus is on after each Tab, and after Shift+Tab.
std::vector<int> Tabs(int n, bool back = false) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    out.push_back(Focused());
  }
  return out;
}

class TabOrder : public SetupTest {
 protected:
  // The checked button among first..last.
  static int CheckedIn(HWND dialog, int first, int last) {
    for (int id : Checked(dialog))
      if (id >= first && id <= last) return id;
    return -1;
  }
};

TEST_F(TabOrder, RunsDownEachColumnAndEntersRadioGroupsAtTheCheckedButton) {
  InProgram("", [&] {
    Run(MODEMBOXPROC, IDD_MODEM, [&](HWND d) {
      int baud = CheckedIn(d, IDC_MODEM_BAUD110, IDC_MODEM_BAUD115200);
      int xoff = CheckedIn(d, IDC_MODEM_XOFF, IDC_MODEM_XOFF + 4);
      int parity = CheckedIn(d, IDC_MODEM_PARITY, IDC_MODEM_PARITY + 7);
      int stop = CheckedIn(d, IDC_MODEM_STOP1, IDC_MODEM_STOP2);
      int port = CheckedIn(d, IDC_MODEM_COM1, IDC_MODEM_COM2);
      EXPECT_EQ(Focused(), baud) << "the dialog opens on the checked baud rate";
      // "Initial Port" is disabled until "Save Settings" is checked.
      std::vector<int> order = {xoff, IDC_SAVESETTINGS, parity, IDC_MODEM_PARITYCHECK, IDC_MODEM_LOCALECHO, stop,
                                IDC_MODEM_XONXOFF, port, IDOK, IDCANCEL, baud};
      EXPECT_EQ(Tabs(static_cast<int>(order.size())), order);
      std::vector<int> back(order.rbegin() + 1, order.rend());
      back.push_back(baud);
      EXPECT_EQ(Tabs(static_cast<int>(back.size()), true), back);
      Click(d, IDCANCEL);
    });
    Run(EDITFUNCTIONKEYS, IDD_FUNCTIONKEYS, [&](HWND d) {
      // "None" is chosen: F1 .. F5 are disabled and F6 is checked.
      ASSERT_EQ(Focused(), IDC_FKEY_STRING);
      EXPECT_EQ(Tabs(5), (std::vector<int>{IDC_FKEY_F1 + 5, IDC_FKEY_NONE, IDOK, IDCANCEL, IDC_FKEY_STRING}));
      Click(d, IDC_FKEY_NONE + 1);  // Shift: F1 is chosen
      SetFocus(GetDlgItem(d, IDC_FKEY_STRING));
      EXPECT_EQ(Tabs(1), std::vector<int>{IDC_FKEY_F1});
      Click(d, IDCANCEL);
    });
  });
}

}  // namespace
}  // namespace setuptest
