// The program and its ports beyond the two fixed COM names: the command
// line (the real binary for what ends before any window), a device that
// goes away and comes back under the same name, and reopening a lost port
// from the Modem dialog.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QWidget>
#include <QtTest/QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "plat/testing.h"
#include "platform/qt/native.h"
#include "support/program_fixture.h"
#include "screen/screen.h"
#include "shell/cmdline.h"
#include "shell/commands.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "support/child.h"

namespace e2e {
namespace {

const std::string kCaption = "Tarvek Terminal Emulator on ";

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Ran {
  int status;
  std::string out, err;
};

// The real binary with `args`, its own profile path, offscreen.
Ran RunBinary(const std::vector<std::string>& args, const std::string& profile) {
  std::string dir = std::filesystem::path(profile).parent_path();
  std::string out = dir + "/out", err = dir + "/err";
  pid_t pid = fork();
  if (pid == 0) {
    setenv("TARVEK_WININI", profile.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> argv{const_cast<char*>(TARVEK_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    alarm(20);
    execv(TARVEK_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return Ran{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

TEST(CommandLine, BadUsageIsOneLineAndTheHintWithExitTwoAndNoWindow) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {{"--bogus"}, "tarvek: unknown option '--bogus'"},
      {{"-x"}, "tarvek: unknown option '-x'"},
      {{"--speed"}, "tarvek: option '--speed' needs a value"},
      {{"-b", "1234"}, "tarvek: '1234' is not a speed the Modem dialog offers"},
      {{"--speed=fast"}, "tarvek: 'fast' is not a speed the Modem dialog offers"},
      {{"/dev/ttyUSB0", "/dev/ttyUSB1"}, "tarvek: more than one PORT given ('/dev/ttyUSB1')"},
      {{""}, "tarvek: PORT is empty"},
  };
  std::string dir = testsupport::MakeTempDir("tarvek-cmdline");
  std::string profile = dir + "/WIN.INI";
  for (const Case& c : cases) {
    Ran r = RunBinary(c.args, profile);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err, std::string(c.line) + "\nTry 'tarvek --help' for more information.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(profile)) << c.line << ": the program started";
  }
  Ran help = RunBinary({"--help"}, profile);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tarvek [OPTIONS] [PORT]\n", 0), 0u) << help.out;
  for (const char* option : {"-b, --speed N", "--profile FILE", "-h, --help", "-V, --version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  Ran version = RunBinary({"-V"}, profile);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tarvek ", 0), 0u) << version.out;
  EXPECT_FALSE(std::filesystem::exists(profile));
  std::filesystem::remove_all(dir);
}

class PortsTest : public ProgramTest {
 protected:
  // Parses a command line as main() does.
  void CommandLine(std::vector<std::string> args) {
    args.insert(args.begin(), "tarvek");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(ParseCommandLine(static_cast<int>(args.size()), argv.data(), stdout, stderr), -1);
  }
  // Inside a script: the Modem dialog from the menu command, a click on
  // `button`, then OK.
  void Modem(int button) {
    plat::testing::SetDialogHook([button](HWND d) {
      plat::testing::SetDialogHook(nullptr);
      plat::testing::ClickControl(GetDlgItem(d, button));
      plat::testing::ClickControl(GetDlgItem(d, IDOK));
    });
    PostMessage(shell.hwndMain, WM_COMMAND, IDM_MODEM, 0);
    PumpFor(300);
  }
};

// PORT and the speed hold for this run; the profile keeps its values, also
// after the Modem dialog saved settings (its own keys only, never [ports]).
TEST_F(PortsTest, ThePortAndSpeedOfTheCommandLineHoldForThisRunOnly) {
  InChild([&] {
    Pty host, other;
    WriteProfile(Com1(other), "Baudrate=2400\n");
    std::string profile = dir_ + "/elsewhere.ini";
    std::filesystem::rename(dir_ + "/WIN.INI", profile);
    CommandLine({"--profile", profile, "-b", "19200", host.slavePath()});
    AnswerBoxes(IDOK);
    RunTarvek([&] {
      EXPECT_EQ(Caption(), kCaption + "COM1");
      EXPECT_EQ(shell.dcb.BaudRate, 19200u);
      host.write("from the command line's port");
      EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == "from the command line's port"; })) << ScreenRow(0);
      std::string before = ReadFile(profile);
      EXPECT_NE(before.find(Com1(other)), std::string::npos) << before;
      EXPECT_NE(before.find("Baudrate=2400\n"), std::string::npos) << before;
      // Modem with "Save Settings": its keys, from the line in force.
      Modem(IDC_SAVESETTINGS);
      std::string after = ReadFile(profile);
      EXPECT_NE(after.find(Com1(other)), std::string::npos) << after;
      EXPECT_NE(after.find("Baudrate=19200\n"), std::string::npos) << after;
      Close();
    });
    EXPECT_TRUE(boxes_.empty());
  });
}

TEST_F(PortsTest, APortNameOnTheCommandLineIsTriedFirst) {
  InChild([&] {
    Pty one, two;
    WriteProfile("COM1=" + one.slavePath() + "\nCOM2=" + two.slavePath() + "\n");
    CommandLine({"com2"});
    RunTarvek([&] {
      EXPECT_EQ(Caption(), kCaption + "COM2");
      Close();
    });
  });
}

// No port opens at the first start: the Port dialog instead of the end.
// The dialog runs inside start-up, so the checks run from a timer of their
// own once it has ended.
std::string shownCaption, shownRow;
int checks = 0;
void CheckAndClose(HWND, UINT, UINT id, DWORD) {
  char caption[256] = {}, row[136] = {};
  GetWindowText(shell.hwndMain, caption, sizeof caption);
  SendMessage(shell.hwndScreen, STM_COPYLINES, MAKEWORD(0, 0), reinterpret_cast<LPARAM>(row));
  shownCaption = caption;
  shownRow = std::string(row).substr(0, std::string(row).find("\r\n"));
  if (shownRow != "chosen" && ++checks < 100) return;
  KillTimer(nullptr, id);
  PostMessage(shell.hwndMain, WM_CLOSE, 0, 0);
}

TEST_F(PortsTest, WhenNoPortOpensThePortDialogOffersAnother) {
  InChild([&] {
    WriteProfile("COM1=/dev/tarvek-no-such-port\nCOM2=/dev/tarvek-no-such-port2\n");
    AnswerBoxes(IDYES);
    const char target[] = "pty:sh -c 'echo chosen; sleep 10'";
    plat::testing::SetDialogHook([&](HWND d) {
      plat::testing::SetDialogHook(nullptr);
      SetDlgItemText(d, IDC_PORT_TARGET, "");
      QTest::keyClicks(plat::qt::widgetOfHandle(GetDlgItem(d, IDC_PORT_TARGET)), target);
      plat::testing::ClickControl(GetDlgItem(d, IDOK));
      SetTimer(nullptr, 0, 50, CheckAndClose);
    });
    EXPECT_EQ(RunTarvek(), 0);
    EXPECT_EQ(shownCaption, kCaption + "COM1");
    EXPECT_EQ(shownRow, "chosen");
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[2].text.rfind("No communications ports available\n", 0), 0u);
    EXPECT_NE(ReadFile(dir_ + "/WIN.INI").find(std::string("COM1=") + target + "\n"), std::string::npos);
  });
}

// A device made by the test: a pseudo-terminal behind a link. Unplugging
// may take the link's directory along, as udev does with
// /dev/serial/by-id when the last adapter goes.
class Device {
 public:
  explicit Device(std::string link, bool takesDirectory = false)
      : link_(std::move(link)), takesDirectory_(takesDirectory) {
    plug();
  }
  void plug() {
    pty_ = std::make_unique<Pty>();
    std::filesystem::create_directories(std::filesystem::path(link_).parent_path());
    std::filesystem::create_symlink(pty_->slavePath(), link_);
  }
  void unplug() {
    pty_.reset();  // the master closes: the line hangs up
    std::filesystem::remove(link_);
    if (takesDirectory_) std::filesystem::remove_all(std::filesystem::path(link_).parent_path().parent_path());
  }
  Pty& pty() { return *pty_; }

 private:
  std::string link_;
  bool takesDirectory_;
  std::unique_ptr<Pty> pty_;
};

class ReconnectTest : public PortsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReconnectTest, ADeviceThatComesBackIsReopenedWithTheSameLineSettings) {
  InChild([&] {
    std::string link = dir_ + "/dev/serial/by-id/usb-Tarvek_Test_Adapter_0001-if00-port0";
    Device device(link, GetParam());
    WriteProfile("COM1=" + link + "\n", "Baudrate=9600\nParity=2\nBytesize=7\n");
    AnswerBoxes(IDOK);
    RunTarvek([&] {
      device.pty().write("before ");
      EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == "before"; }));
      device.unplug();
      EXPECT_TRUE(PumpUntil([&] { return Caption() == kCaption + "COM1 (waiting for " + link + ")"; }))
          << Caption();
      PumpFor(200);
      device.plug();
      EXPECT_TRUE(PumpUntil([&] { return Caption() == kCaption + "COM1"; })) << Caption();
      DCB dcb{};
      ASSERT_EQ(GetCommState(shell.commId, &dcb), 0);
      EXPECT_EQ(dcb.BaudRate, 9600u);
      EXPECT_EQ(dcb.ByteSize, 7);
      EXPECT_EQ(dcb.Parity, EVENPARITY);
      device.pty().write("after");
      EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0) == "before after"; })) << ScreenRow(0);
      plat::testing::SendText(shell.hwndMain, "k");
      // Seven bits with even parity: "k" has five ones, so its parity bit is set.
      EXPECT_TRUE(PumpUntil([&] { return device.pty().received() == "\xeb"; }));
      Close();
    });
    // The loss is told once.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "COM1: the device is gone.");
  });
}

INSTANTIATE_TEST_SUITE_P(Unplug, ReconnectTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithItsDirectory" : "LinkOnly"; });

// Without Reconnect the port stays lost; choosing it again in the Modem
// dialog reopens it.
TEST_F(PortsTest, WithoutReconnectTheModemDialogReopensALostPort) {
  InChild([&] {
    std::string link = dir_ + "/ttyUSB7";
    Device device(link);
    WriteProfile("COM1=" + link + "\n", "Reconnect=0\n");
    AnswerBoxes(IDOK);
    RunTarvek([&] {
      device.unplug();
      EXPECT_TRUE(PumpUntil([&] { return boxes_.size() == 1; }));
      device.plug();
      device.pty().write("not yet");
      PumpFor(300);
      EXPECT_EQ(ScreenRow(0), "");
      EXPECT_EQ(Caption(), kCaption + "COM1");
      Modem(IDC_MODEM_COM1);
      device.pty().write("again");
      EXPECT_TRUE(PumpUntil([&] { return ScreenRow(0).find("again") != std::string::npos; })) << ScreenRow(0);
      Close();
    });
    EXPECT_EQ(boxes_.size(), 1u);
  });
}

}  // namespace
}  // namespace e2e
