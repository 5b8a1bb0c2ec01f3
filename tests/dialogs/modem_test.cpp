// Modem: the live line parameters it shows, OK programming the port and
// saving in its order, "Initial Port" following "Save Settings", the port
// switch, a port that cannot be opened and parameters the port refuses.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "dialogs/dialogs.h"
#include "setup_fixture.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace setuptest {
namespace {

const std::string kCaption = "Tarvek Terminal Emulator on ";

std::string Caption() {
  char buf[100];
  GetWindowText(shell.hwndMain, buf, sizeof buf);
  return buf;
}

struct ShownCase {
  const char* tarvek;
  const char* ports;
  std::set<int> checked;
};

TEST_F(SetupTest, ModemShowsTheLiveValues) {
  const ShownCase cases[] = {
      {"", "COM1=$1\n", {IDC_MODEM_BAUD1200, IDC_MODEM_PARITY, IDC_MODEM_STOP1, IDC_MODEM_XONXOFF, IDC_MODEM_XOFF, IDC_MODEM_COM1,
                         IDC_MODEM_INITCOM1}},
      {"Baudrate=2400\nBytesize=7\nParity=2\nStopbits=2\nParityChk=1\nXonXoff=0\nXoffLim=256\nLocalEcho=1\n"
       "Port1=COM2\nPort2=COM1\n",
       "COM2=$2\n",
       {IDC_MODEM_BAUD2400, IDC_MODEM_PARITY + 5, IDC_MODEM_PARITYCHECK, IDC_MODEM_STOP2, IDC_MODEM_XOFF + 2, IDC_MODEM_COM2,
        IDC_MODEM_INITCOM2, IDC_MODEM_LOCALECHO}},
      // One of the three fastest rates; a first port without a button.
      {"Baudrate=115200\nPort1=COM3\n", "COM3=$1\n",
       {IDC_MODEM_BAUD115200, IDC_MODEM_PARITY, IDC_MODEM_STOP1, IDC_MODEM_XONXOFF, IDC_MODEM_XOFF}},
  };
  for (const ShownCase& c : cases)
    InProgram(
        c.tarvek,
        [&] {
          Run(MODEMBOXPROC, IDD_MODEM, [&](HWND d) {
            EXPECT_EQ(Checked(d), c.checked) << c.tarvek;
            EXPECT_EQ(Disabled(d), (std::set<int>{IDC_MODEM_INITCOM1, IDC_MODEM_INITCOM2}));
            Click(d, IDCANCEL);
          });
        },
        c.ports);
}

TEST_F(SetupTest, ModemOkProgramsThePortAndSavesInItsOrder) {
  InProgram("", [&] {
    ForgetSection();
    int r = Run(MODEMBOXPROC, IDD_MODEM, [&](HWND d) {
      for (int id : {IDC_MODEM_BAUD57600, IDC_MODEM_PARITY + 4, IDC_MODEM_PARITYCHECK, IDC_MODEM_STOP2,
                     IDC_MODEM_XONXOFF, IDC_MODEM_XOFF + 3, IDC_MODEM_LOCALECHO, IDC_SAVESETTINGS,
                     IDC_MODEM_INITCOM2})
        Click(d, id);
      Click(d, IDOK);
    });
    EXPECT_EQ(r, 1);
    const DCB& dcb = shell.dcb;
    EXPECT_EQ(dcb.BaudRate, 57600u);
    EXPECT_EQ(dcb.ByteSize, 7);
    EXPECT_EQ(dcb.Parity, ODDPARITY);
    EXPECT_TRUE(dcb.fParity && dcb.fPeChar);
    EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
    EXPECT_FALSE(dcb.fInX || dcb.fOutX);
    EXPECT_EQ(dcb.XoffLim, RX_QUEUE_SIZE - 512u);
    DCB port{};
    ASSERT_EQ(GetCommState(shell.commId, &port), 0);  // the driver has them
    EXPECT_EQ(port.BaudRate, 57600u);
    EXPECT_EQ(port.Parity, ODDPARITY);
    EXPECT_EQ(shell.lineState, LS_SEND | LS_ECHO);
    EXPECT_TRUE(shell.localEchoOn);
    EXPECT_EQ(shell.commId, 0);  // "Initial Port" is saved, not opened
    EXPECT_EQ(Section(), (std::vector<std::string>{"Port1=COM2", "Port2=COM1", "LocalEcho=1", "Baudrate=57600",
                                                   "Parity=1", "Bytesize=7", "Stopbits=2", "ParityChk=1",
                                                   "XonXoff=0", "XoffLim=512"}));
    EXPECT_STREQ(settings.port1, "COM2");
    EXPECT_EQ(settings.baudRate, 57600);
    EXPECT_EQ(iniChanges, 1);
    EXPECT_TRUE(boxes_.empty());
  });
}

// Unsaved changes are live until Recall Saved Setup brings the saved ones back.
TEST_F(SetupTest, ModemWithoutSaveWritesNothing) {
  InProgram("Baudrate=2400\n", [&] {
    std::string before = Ini();
    Run(MODEMBOXPROC, IDD_MODEM, [&](HWND d) {
      Click(d, IDC_MODEM_BAUD9600);
      Click(d, IDC_MODEM_LOCALECHO);
      Click(d, IDOK);
    });
    EXPECT_EQ(shell.dcb.BaudRate, 9600u);
    EXPECT_EQ(shell.lineState, LS_SEND | LS_ECHO);
    EXPECT_EQ(Ini(), before);
    EXPECT_EQ(iniChanges, 0);
    RecallSetup(shell.hwndMain);
    EXPECT_EQ(shell.dcb.BaudRate, 2400u);
    EXPECT_EQ(shell.lineState, LS_SEND);

    // Cancel applies nothing at all.
    int r = Run(MODEMBOXPROC, IDD_MODEM, [&](HWND d) {
      for (int id : {IDC_MODEM_BAUD110, IDC_MODEM_COM2, IDC_MODEM_LOCALECHO, IDC_SAVESETTINGS}) Click(d, id);
      Click(d, IDCANCEL);
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(shell.dcb.BaudRate, 2400u);
    EXPECT_EQ(shell.commId, 0);
    EXPECT_FALSE(shell.localEchoOn);
    EXPECT_EQ(Ini(), before);
  });
}

// A first port without a button is neither switched from nor forgotten.
TEST_F(SetupTest, ModemKeepsAnotherFirstPort) {
  InProgram(
      "Port1=COM3\nPort2=COM1\n",
      [&] {
        ASSERT_EQ(shell.commId, 2);
        Run(MODEMBOXPROC, IDD_MODEM, [&](HWND d) {
          Click(d, IDC_SAVESETTINGS);
          Click(d, IDOK);
        });
        EXPECT_EQ(shell.commId, 2);
        EXPECT_TRUE(boxes_.empty());
        EXPECT_STREQ(settings.port1, "COM3");
        EXPECT_STREQ(settings.port2, "COM1");
        char value[8];
        GetProfileString("Tarvek", "Port1", "", value, sizeof value);
        EXPECT_STREQ(value, "COM3");
      },
      "COM1=$2\nCOM3=$1\n");
}

TEST_F(SetupTest, ModemInitialPortFollowsSaveSettings) {
  InProgram("", [&] {
    Run(MODEMBOXPROC, IDD_MODEM, [&](HWND d) {
      Click(d, IDC_MODEM_INITCOM2);  // disabled: nothing happens
      EXPECT_FALSE(IsDlgButtonChecked(d, IDC_MODEM_INITCOM2));
      Click(d, IDC_SAVESETTINGS);
      EXPECT_TRUE(Disabled(d).empty());
      Click(d, IDC_MODEM_INITCOM2);
      EXPECT_TRUE(IsDlgButtonChecked(d, IDC_MODEM_INITCOM2));
      EXPECT_FALSE(IsDlgButtonChecked(d, IDC_MODEM_INITCOM1));
      Click(d, IDC_SAVESETTINGS);
      EXPECT_EQ(Disabled(d), (std::set<int>{IDC_MODEM_INITCOM1, IDC_MODEM_INITCOM2}));
      Click(d, IDCANCEL);
    });
  });
}

TEST_F(SetupTest, ModemSwitchesThePort) {
  InProgram("", [&] {
    Run(MODEMBOXPROC, IDD_MODEM, [&](HWND d) {
      Click(d, IDC_MODEM_COM2);
      Click(d, IDC_MODEM_BAUD9600);
      Click(d, IDOK);
    });
    EXPECT_EQ(shell.commId, 1);
    EXPECT_EQ(shell.dcb.Id, 1);
    EXPECT_EQ(Caption(), kCaption + "COM2");
    EXPECT_TRUE(com1_->hungUp());
    DCB port{};
    ASSERT_EQ(GetCommState(1, &port), 0);
    EXPECT_EQ(port.BaudRate, 9600u);
    com2_->write("via COM2");
    EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == "via COM2"; })) << ScreenRow(0);

    // Choosing the port that is open already does not reopen it.
    Run(MODEMBOXPROC, IDD_MODEM, [&](HWND d) {
      EXPECT_TRUE(IsDlgButtonChecked(d, IDC_MODEM_COM2));
      Click(d, IDOK);
    });
    EXPECT_EQ(shell.commId, 1);
    EXPECT_FALSE(com2_->hungUp());
    EXPECT_TRUE(boxes_.empty());
  });
}

// A port that cannot be opened: its error, the old port kept, and nothing
// else applied or saved.
TEST_F(SetupTest, ModemPortThatCannotBeOpenedChangesNothing) {
  struct Case {
    const char* what;
    const char* ports;
    bool lock;  // COM2's device locked by another live program
    const char* text;
    const char* cause;  // after the device on the second line
  };
  const Case cases[] = {
      {"missing", "COM1=$1\nCOM2=/dev/tarvek-no-such-port\n", false, "Communications hardware not present.",
       "): no such device."},
      {"held", "COM1=$1\nCOM2=$2\n", true, "Communications port in use by another application.",
       "): in use by PID "},
  };
  for (const Case& c : cases) {
    // Without a writable /var/lock the platform uses no locks: nothing to hold.
    if (c.lock && access("/var/lock/", W_OK) != 0) continue;
    InProgram(
        "",
        [&] {
          std::string lock;
          if (c.lock) {
            std::string pts = com2_->slavePath().substr(5);          // "pts/N"
            for (char& ch : pts)
              if (ch == '/') ch = '_';
            lock = "/var/lock/LCK.." + pts;
            std::ofstream(lock) << getppid() << "\n";  // the test's own process: alive
          }
          std::string before = Ini();
          Run(MODEMBOXPROC, IDD_MODEM, [&](HWND d) {
            for (int id : {IDC_MODEM_COM2, IDC_MODEM_BAUD110, IDC_MODEM_LOCALECHO, IDC_SAVESETTINGS}) Click(d, id);
            Click(d, IDOK);
          });
          if (!lock.empty()) unlink(lock.c_str());
          ASSERT_EQ(boxes_.size(), 1u) << c.what;
          // The error, then the port with its device and the cause.
          const std::string& text = boxes_[0].text;
          EXPECT_EQ(text.substr(0, text.find('\n')), c.text);
          std::string device = c.lock ? com2_->slavePath() : "/dev/tarvek-no-such-port";
          EXPECT_EQ(text.substr(text.find('\n') + 1, 6 + device.size() + std::strlen(c.cause)),
                    "COM2 (" + device + c.cause)
              << text;
          if (c.lock) {
            EXPECT_NE(text.find("PID " + std::to_string(getppid()) + " ("), std::string::npos) << text;
          }
          EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
          EXPECT_EQ(shell.commId, 0);
          EXPECT_EQ(Caption(), kCaption + "COM1");
          EXPECT_EQ(shell.dcb.BaudRate, 1200u);
          EXPECT_FALSE(shell.localEchoOn);
          EXPECT_EQ(Ini(), before);
          EXPECT_EQ(iniChanges, 0);
          com1_->write("still COM1");
          EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == "still COM1"; })) << ScreenRow(0);
        },
        c.ports);
  }
}

// Parameters the port refuses are rolled back; the error of the first
// attempt is shown, and nothing is saved.
TEST_F(SetupTest, ModemRefusedParametersAreRolledBack) {
  InProgram("Baudrate=2400\n", [&] {
    shell.dcb.Id = 9;  // a port that is not open refuses every programming
    std::string before = Ini();
    Run(MODEMBOXPROC, IDD_MODEM, [&](HWND d) {
      for (int id : {IDC_MODEM_BAUD19200, IDC_MODEM_PARITY + 3, IDC_MODEM_STOP2, IDC_MODEM_XONXOFF,
                     IDC_MODEM_XOFF + 4, IDC_MODEM_LOCALECHO, IDC_SAVESETTINGS})
        Click(d, id);
      Click(d, IDOK);
    });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Invalid or unsupported communications port identifier.");
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    const DCB& dcb = shell.dcb;
    EXPECT_EQ(dcb.BaudRate, 2400u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_TRUE(dcb.fInX && dcb.fOutX);
    EXPECT_EQ(dcb.XoffLim, RX_QUEUE_SIZE - 64u);
    EXPECT_TRUE(shell.localEchoOn);  // the echo change stays
    EXPECT_EQ(Ini(), before);
    EXPECT_EQ(iniChanges, 0);
    shell.dcb.Id = 0;
  });
}

}  // namespace
}  // namespace setuptest
