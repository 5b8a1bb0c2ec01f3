// The session log in the running program: the Log file dialog (the current
// directory, the offered name, the append question, a file it cannot open),
// what is logged (the received bytes as they came, never echoed ones, a
// change of terminal in mid-buffer logged once), an empty log deleted on
// close, and Linux paths that are never cut.
#include <sys/stat.h>

#include <filesystem>

#include <fstream>
#include <string>
#include <vector>

#include "support/dialog_driver.h"
#include "plat/kernel.h"
#include "plat/testing.h"
#include "shell/commands.h"
#include "shell/pastelog.h"
#include "shell/state.h"
#include "support/child.h"
#include "support/smallfs.h"

namespace screendlg {
namespace {

class SessionLog : public ScreenDialogTest {
 protected:
  // The host's bytes, once they have all been taken from the line.
  void Receive(e2e::Pty& host, const std::string& bytes, const std::string& path) {
    host.write(bytes);
    PumpUntil([&] { return FileText(path).size() >= bytes.size(); }, 2000);
    PumpFor(50);
  }
};

// Opens the Log file dialog, gives it `name` and presses Ok; when the dialog
// stays open, Cancel. The dialog's result.
int OpenLogNamed(const std::string& name) {
  return RunDriven(LOGFILEBOXPROC, IDD_LOGFILE, [&](HWND d) {
    if (name.size() < 200) Type(d, IDC_LOG_NAME, name);
    else SetDlgItemText(d, IDC_LOG_NAME, name.c_str());  // typing that much takes long
    Click(d, IDOK);
    if (shell.logFile <= 0) Click(d, IDCANCEL);
  });
}

TEST_F(SessionLog, TheDialogShowsTheCurrentDirectoryAndOffersTheLastName) {
  RunProgram("", [&](e2e::Pty&) {
    ASSERT_TRUE(SetCurrentDir(dir_.c_str()));
    RunDriven(LOGFILEBOXPROC, IDD_LOGFILE, [&](HWND d) {
      EXPECT_EQ(ItemText(d, IDC_LOG_DIR), dir_);
      EXPECT_EQ(ItemText(d, IDC_LOG_NAME), "TARVEK.LOG");
      Type(d, IDC_LOG_NAME, "");
      EXPECT_FALSE(Enabled(d, IDOK)) << "no name";
      Type(d, IDC_LOG_NAME, "a session of many words.log");
      EXPECT_TRUE(Enabled(d, IDOK));
      Click(d, IDOK);
    });
    EXPECT_GT(shell.logFile, 0);
    CloseLog();
    RunDriven(LOGFILEBOXPROC, IDD_LOGFILE, [&](HWND d) {
      EXPECT_EQ(ItemText(d, IDC_LOG_NAME), "a session of many words.log") << "the last name, whole";
      Click(d, IDCANCEL);
    });
  });
}

struct Opening {
  const char* what;
  const char* name;
  const char* existing;      // the file's content before; null: no such file
  std::vector<int> answers;  // of the message boxes, in turn
  int result;
  std::vector<std::string> boxes;
  const char* received;      // what the host sends then
  const char* after;         // the file's content after the log was closed
};

const char kAppend[] = "Do you wish to append to this file?";
const char kCannot[] = "Error in opening log file.";

TEST_F(SessionLog, OpeningAppendsReplacesOrKeepsTheDialogOpen) {
  const Opening cases[] = {
      {"a new file", "new.log", nullptr, {}, 1, {}, "new", "new"},
      {"appending", "old.log", "old\n", {IDYES}, 1, {kAppend}, "new", "old\nnew"},
      {"replacing", "old.log", "old\n", {IDNO}, 1, {kAppend}, "new", "new"},
      {"cancelling the question", "old.log", "old\n", {IDCANCEL}, 0, {kAppend}, "new", "old\n"},
      {"a file that cannot be made", "no/such/dir.log", nullptr, {}, 0, {kCannot}, "new", "<none>"},
      {"nothing received: no file is left", "empty.log", nullptr, {}, 1, {}, "", "<none>"},
      {"replaced, then nothing received", "old.log", "old\n", {IDNO}, 1, {kAppend}, "", "<none>"},
  };
  for (const Opening& c : cases) {
    answers_ = c.answers;
    RunProgram("", [&](e2e::Pty& host) {
      ASSERT_TRUE(SetCurrentDir(dir_.c_str()));
      std::string path = dir_ + "/" + c.name;
      if (c.existing) std::ofstream(path, std::ios::binary) << c.existing;
      EXPECT_EQ(OpenLogNamed(c.name), c.result) << c.what;
      EXPECT_EQ(shell.logFile > 0, c.result == 1) << c.what;
      Receive(host, c.received, path);
      CloseLog();
      EXPECT_EQ(FileText(path), c.after) << c.what;
      std::vector<std::string> texts;
      for (const e2e::Box& b : boxes_) {
        texts.push_back(b.text.substr(0, b.text.find("\n\n")));  // the reason follows
        EXPECT_EQ(b.caption, "Tarvek") << c.what;
        UINT type = b.text == kAppend ? MB_YESNOCANCEL | MB_ICONQUESTION : MB_OK | MB_ICONINFORMATION;
        EXPECT_EQ(b.type, type) << c.what;
      }
      EXPECT_EQ(texts, c.boxes) << c.what;
    });
  }
}

// Through the menu bar as a user does it (Alt+F, then the item's letter):
// "Close log file" closes the log with every byte in it, and the same file
// reopened, appended to or replaced, keeps what it is given from then on.
TEST_F(SessionLog, TheMenuBarClosesTheLogAndReopeningKeepsWhatFollows) {
  const std::string first = "first part\r\n", second = "second part";
  for (int answer : {IDYES, IDNO}) {
    answers_ = {answer};
    RunProgram("", [&](e2e::Pty& host) {
      ASSERT_TRUE(SetCurrentDir(dir_.c_str()));
      const std::string path = dir_ + "/menu.log";
      auto openByMenu = [&] {
        plat::testing::SetDialogHook([&](HWND d) {
          plat::testing::SetDialogHook(nullptr);
          Type(d, IDC_LOG_NAME, "menu.log");
          Click(d, IDOK);
        });
        ASSERT_TRUE(ChooseFromMenuBar('f', 'l'));
        EXPECT_TRUE(PumpUntil([] { return shell.logFile > 0; }));
        plat::testing::SetDialogHook(nullptr);
        EXPECT_EQ(MenuBarItems(0).front(), "Close &log file");
      };
      auto fileOpen = [&] {  // by any descriptor of the program
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
          std::error_code ignored;
          if (std::filesystem::read_symlink(fd.path(), ignored) == path) return true;
        }
        return false;
      };
      auto closeByMenu = [&] {
        EXPECT_TRUE(fileOpen());
        ASSERT_TRUE(ChooseFromMenuBar('f', 'l'));
        EXPECT_TRUE(PumpUntil([] { return shell.logFile <= 0; })) << "the log is closed";
        EXPECT_FALSE(fileOpen()) << "the file is closed";
        EXPECT_EQ(MenuBarItems(0).front(), "&Log session...");
      };
      auto receive = [&](const std::string& bytes, const std::string& whole) {
        host.write(bytes);
        EXPECT_TRUE(PumpUntil([&] { return FileText(path) == whole; }, 3000)) << FileText(path);
      };

      openByMenu();
      receive(first, first);
      closeByMenu();
      EXPECT_EQ(FileText(path), first) << "every byte";
      host.write("after the close");
      EXPECT_TRUE(PumpUntil([&] { return ScreenRow(1) == "after the close"; }));
      EXPECT_EQ(FileText(path), first) << "nothing logged once closed";

      openByMenu();
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].text, kAppend);
      std::string whole = (answer == IDYES ? first : "") + second;
      receive(second, whole);
      closeByMenu();
      EXPECT_EQ(FileText(path), whole) << (answer == IDYES ? "appended" : "replaced");
    });
  }
}

// A disk that fills up while the log is open: what fits is kept, the user is
// told, and the log is closed, with the menu offering a new one. A log that
// could take nothing at all stays as the empty file it is, never deleted
// as if nothing had been received.
TEST_F(SessionLog, AFullDiskClosesTheLogWithAMessageAndKeepsWhatFits) {
  struct Case {
    const char* what;
    long room;        // bytes left on the disk once the log is open
    size_t kept;      // of what the host sends
  };
  const Case cases[] = {{"a nearly full disk", 4096, 4096}, {"a full disk", 0, 0}};
  for (const Case& c : cases) {
    testsupport::SmallFileSystem fs(64);
    if (!fs.Unavailable().empty()) GTEST_SKIP() << fs.Unavailable();
    const std::string& mountPoint = fs.Dir();
    RunProgram("", [&](e2e::Pty& host) {
      const std::string path = mountPoint + "/full.log";
      ASSERT_EQ(OpenLogNamed(path), 1);
      ShowLogMenuItem(shell.hwndMain, TRUE);  // as the menu command does
      ASSERT_TRUE(fs.Fill(c.room));
      std::string sent;
      for (int i = 0; sent.size() < 6000; ++i) sent += "line " + std::to_string(i) + "\r\n";
      host.write(sent);
      EXPECT_TRUE(PumpUntil([] { return shell.logFile <= 0; })) << c.what;
      ASSERT_EQ(boxes_.size(), 1u) << c.what;
      EXPECT_EQ(boxes_[0].text, "Cannot write to the log file " + path +
                                    ": No space left on device. The log is closed; what was written is kept.");
      EXPECT_EQ(FileText(path), sent.substr(0, c.kept)) << c.what;
      EXPECT_EQ(MenuBarItems(0).front(), "&Log session...") << c.what;
      CloseLog();
      EXPECT_EQ(FileText(path), sent.substr(0, c.kept)) << c.what << ": still there";
    });
  }
}

// A FIFO named as the log would hold the program in open() until some other
// program read it: it is refused, as every file that is not a plain file is.
TEST_F(SessionLog, APipeOrDeviceIsRefusedAndNothingWaits) {
  RunProgram("", [&](e2e::Pty&) {
    ASSERT_TRUE(SetCurrentDir(dir_.c_str()));
    ASSERT_EQ(mkfifo("pipe.log", 0600), 0);
    for (const char* name : {"pipe.log", "/dev/null"}) {
      boxes_.clear();
      EXPECT_EQ(OpenLogNamed(name), 0) << name;
      EXPECT_LE(shell.logFile, 0) << name;
      ASSERT_EQ(boxes_.size(), 1u) << name;
      EXPECT_EQ(boxes_[0].text, std::string("Error in opening log file.\n\n") + name +
                                    ": not a plain file (a pipe, a device or a directory)");
    }
  });
}

// Bytes are logged as the driver delivered them, 8 bits, escapes included.
// A sequence in the middle of one buffer switches the terminal to VT52 (its
// identification answer shows it), and the whole buffer is still logged
// once. What the terminal echoes of the user's typing is not received, so
// it is not logged.
TEST_F(SessionLog, LogsTheReceivedBytesOnlyAndEachOnce) {
  RunProgram("LocalEcho=1\n", [&](e2e::Pty& host) {
    ASSERT_TRUE(SetCurrentDir(dir_.c_str()));
    ASSERT_EQ(OpenLogNamed("session.log"), 1);
    std::string path = dir_ + "/session.log";
    const std::string buffer = "ab\xE9\033[?2lcd\r\n", identify = "\033Z";
    Receive(host, buffer, path);
    host.write(identify);
    EXPECT_TRUE(PumpUntil([&] { return host.received() == "\033/Z"; })) << "VT52 answers";
    for (char ch : std::string("typed")) SendMessage(shell.hwndMain, WM_CHAR, static_cast<BYTE>(ch), 1);
    EXPECT_TRUE(PumpUntil([&] { return host.received() == "\033/Ztyped"; }));
    EXPECT_NE(ScreenRow(1).find("typed"), std::string::npos) << "echoed on the screen";
    PumpFor(50);
    CloseLog();
    EXPECT_EQ(FileText(path), buffer + identify);
  });
}

// Paths of any length the system takes: a deep directory and a long name
// are opened as given and offered again in full; a name longer than the
// longest path (that the file layer would make short again) is still the
// file it names, never a cut one.
TEST_F(SessionLog, LongPathsAreNeverCut) {
  RunProgram("", [&](e2e::Pty& host) {
    ASSERT_TRUE(SetCurrentDir(dir_.c_str()));
    std::string deep = dir_;
    for (int i = 0; i < 5; ++i) {
      deep += "/" + std::string(60, static_cast<char>('a' + i));
      ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    const std::string name = "a-session-log-with-a-long-name.log";
    std::string path = deep + "/" + name;
    ASSERT_EQ(OpenLogNamed(path), 1);
    EXPECT_EQ(std::string(shell.logPath), path);
    Receive(host, "deep", path);
    CloseLog();
    EXPECT_EQ(FileText(path), "deep");
    RunDriven(LOGFILEBOXPROC, IDD_LOGFILE, [&](HWND d) {
      EXPECT_EQ(ItemText(d, IDC_LOG_NAME), name);
      Click(d, IDCANCEL);
    });

    std::string roundabout = dir_ + "/";
    while (roundabout.size() < OFS_MAXPATHNAME + 100) roundabout += "./";
    roundabout += "short.log";
    ASSERT_EQ(OpenLogNamed(roundabout), 1);
    Receive(host, "short", dir_ + "/short.log");
    CloseLog();
    EXPECT_EQ(FileText(dir_ + "/short.log"), "short");
  });
}

}  // namespace
}  // namespace screendlg
