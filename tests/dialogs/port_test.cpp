// Port: the devices it lists (readable by-id names, who holds a device,
// ttyS names without a UART left out) and how the list follows devices that
// come and go; OK with a device from the list or a target typed by hand
// writes that [ports] value alone and opens the port with the settings in
// force; a target that cannot be opened keeps the dialog open and changes
// nothing.
#include <unistd.h>

#include <QListWidget>
#include <QtTest/QTest>

#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "plat/testing.h"
#include "platform/qt/native.h"
#include "setup_fixture.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace setuptest {
namespace {

const std::string kCaption = "Tarvek Terminal Emulator on ";
const char kById[] = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

std::string Caption() {
  char buf[512];
  GetWindowText(shell.hwndMain, buf, sizeof buf);
  return buf;
}

std::vector<std::string> Entries(HWND d) {
  std::vector<std::string> out;
  LRESULT n = SendDlgItemMessage(d, IDC_PORT_LIST, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[256] = {};
    SendDlgItemMessage(d, IDC_PORT_LIST, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

// A real click on row `row` of the device list.
void ClickRow(HWND d, int row) {
  auto* list = qobject_cast<QListWidget*>(plat::qt::widgetOfHandle(GetDlgItem(d, IDC_PORT_LIST)));
  ASSERT_NE(list, nullptr);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

bool LoopUntil(const std::function<bool()>& done) { return plat::testing::RunLoopUntil(done, 1500); }

class PortTest : public SetupTest {
 protected:
  // A device directory of the test's own: COM2's device under a by-id name
  // and as ttyUSB0, COM1's (held by the program) as ttyACM3, a ttyS with no
  // UART behind it and a plain file.
  void MakeDevices() {
    dev_ = dir_ + "/dev";
    std::filesystem::create_directories(dev_ + "/serial/by-id");
    std::filesystem::create_symlink(com2_->slavePath(), dev_ + "/serial/by-id/" + kById);
    std::filesystem::create_symlink(com2_->slavePath(), dev_ + "/ttyUSB0");
    std::filesystem::create_symlink(com1_->slavePath(), dev_ + "/ttyACM3");
    std::filesystem::create_symlink(com1_->slavePath(), dev_ + "/ttyS0");
    std::ofstream(dev_ + "/ttyUSB9") << "not a device";
    setenv("TARVEK_DEVDIR", dev_.c_str(), 1);
  }
  std::string dev_;
};

TEST_F(PortTest, ListsTheDevicesAndFollowsThemAsTheyComeAndGo) {
  InProgram("", [&] {
    MakeDevices();
    std::string before = Ini();
    Run(PORTBOXPROC, IDD_PORT, [&](HWND d) {
      std::vector<std::string> entries = Entries(d);
      ASSERT_EQ(entries.size(), 3u);
      EXPECT_EQ(entries[0], "FTDI FT232R USB UART A50285BI (" + com2_->slavePath().substr(5) + ")");
      EXPECT_EQ(entries[1], "ttyUSB0");
      // Without a writable /var/lock there are no locks to tell of.
      if (access("/var/lock/", W_OK) == 0) {
        EXPECT_EQ(entries[2].rfind("ttyACM3: in use by PID " + std::to_string(getpid()) + " (", 0), 0u) << entries[2];
      }
      EXPECT_EQ(Text(d, IDC_PORT_TARGET), com1_->slavePath());
      EXPECT_EQ(Checked(d), (std::set<int>{IDC_PORT_COM1, IDC_PORT_RECONNECT}));

      std::filesystem::create_symlink(com2_->slavePath(), dev_ + "/ttyUSB1");
      EXPECT_TRUE(LoopUntil([&] { return Entries(d).size() == 4; }));
      EXPECT_EQ(Entries(d)[2], "ttyUSB1");
      std::filesystem::remove_all(dev_ + "/serial");
      EXPECT_TRUE(LoopUntil([&] { return Entries(d).size() == 3 && Entries(d)[0] == "ttyUSB0"; }));
      std::filesystem::create_directories(dev_ + "/serial/by-id");
      std::filesystem::create_symlink(com2_->slavePath(), dev_ + "/serial/by-id/" + kById);
      EXPECT_TRUE(LoopUntil([&] { return Entries(d).size() == 4; })) << "the by-id directory came back";
      Click(d, IDCANCEL);
    });
    EXPECT_EQ(Ini(), before);
    EXPECT_EQ(Caption(), kCaption + "COM1");
  });
}

TEST_F(PortTest, ADeviceFromTheListBecomesCom1sPortWithTheSettingsInForce) {
  InProgram("Baudrate=4800\n", [&] {
    MakeDevices();
    std::string before = Ini();
    std::string byId = dev_ + "/serial/by-id/" + kById;
    Run(PORTBOXPROC, IDD_PORT, [&](HWND d) {
      ClickRow(d, 0);
      EXPECT_TRUE(LoopUntil([&] { return Text(d, IDC_PORT_TARGET) == byId; })) << Text(d, IDC_PORT_TARGET);
      Click(d, IDC_PORT_RECONNECT);
      Click(d, IDOK);
    });
    // That one value changed, and Reconnect was written; the rest stays byte for byte.
    std::string expected = before;
    std::string old = "COM1=" + com1_->slavePath() + "\n";
    expected.replace(expected.find(old), old.size(), "COM1=" + byId + "\n");
    EXPECT_EQ(Ini(), expected + "Reconnect=0\n");
    EXPECT_EQ(settings.reconnect, 0);
    EXPECT_EQ(Caption(), kCaption + "COM1");
    DCB dcb{};
    ASSERT_EQ(GetCommState(shell.commId, &dcb), 0);
    EXPECT_EQ(dcb.BaudRate, 4800u);
    com2_->write("through the by-id name");
    EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == "through the by-id name"; })) << ScreenRow(0);
    EXPECT_TRUE(boxes_.empty());
  });
}

TEST_F(PortTest, ATargetTypedByHandGoesToTheChosenComName) {
  InProgram("", [&] {
    MakeDevices();
    std::string before = Ini();
    Run(PORTBOXPROC, IDD_PORT, [&](HWND d) {
      // One that cannot be opened: told, and the dialog stays.
      SetDlgItemText(d, IDC_PORT_TARGET, "");
      Type(d, IDC_PORT_TARGET, "/dev/tarvek-no-such-port");
      Click(d, IDOK);
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].text,
                "Communications hardware not present.\nCOM1 (/dev/tarvek-no-such-port): no such device.");
      EXPECT_TRUE(IsWindow(d));
      EXPECT_EQ(Ini(), before);
      Click(d, IDC_PORT_COM2);
      EXPECT_EQ(Text(d, IDC_PORT_TARGET), com2_->slavePath());
      SetDlgItemText(d, IDC_PORT_TARGET, "");
      Type(d, IDC_PORT_TARGET, "pty:printf typed-by-hand");
      Click(d, IDOK);
    });
    EXPECT_NE(Ini().find("COM2=pty:printf typed-by-hand\n"), std::string::npos) << Ini();
    EXPECT_EQ(Caption(), kCaption + "COM2");
    EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == "typed-by-hand"; })) << ScreenRow(0);
  });
}

// Reconnect off: the lost port stays lost until OK, without a change,
// opens it again.
TEST_F(PortTest, OkWithoutAChangeReopensALostPort) {
  InProgram("Reconnect=0\n", [&] {
    MakeDevices();
    auto device = std::make_unique<Pty>();
    std::string link = dev_ + "/ttyUSB5";
    std::filesystem::create_symlink(device->slavePath(), link);
    Run(PORTBOXPROC, IDD_PORT, [&](HWND d) {
      EXPECT_EQ(Checked(d), (std::set<int>{IDC_PORT_COM1}));
      SetDlgItemText(d, IDC_PORT_TARGET, "");
      Type(d, IDC_PORT_TARGET, link);
      Click(d, IDOK);
    });
    device.reset();  // unplugged
    std::filesystem::remove(link);
    EXPECT_TRUE(PumpUntil([&] { return shell.portLost != 0; }));
    device = std::make_unique<Pty>();
    std::filesystem::create_symlink(device->slavePath(), link);
    PumpFor(300);
    EXPECT_TRUE(shell.portLost);
    EXPECT_EQ(Caption(), kCaption + "COM1");  // not waiting
    std::string before = Ini();
    Run(PORTBOXPROC, IDD_PORT, [&](HWND d) {
      EXPECT_EQ(Text(d, IDC_PORT_TARGET), link);
      Click(d, IDOK);
    });
    EXPECT_EQ(Ini(), before);
    EXPECT_FALSE(shell.portLost);
    device->write("back");
    EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == "back"; })) << ScreenRow(0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "COM1: the device is gone.");
  });
}

}  // namespace
}  // namespace setuptest
