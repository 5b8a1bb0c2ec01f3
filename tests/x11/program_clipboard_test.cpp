// The whole program with other programs on the desktop clipboard and the
// primary selection: text that xclip puts there reaches the host through
// Paste and the middle button; what is copied or selected in Tarvek is read
// by xclip.
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/qt/native.h"
#include "screen/dialogs.h"
#include "screen/screen.h"
#include "support/dialog_driver.h"
#include "shell/commands.h"
#include "shell/state.h"

namespace {

// Starts `argv` with `input` on its standard input; with `output`, collects
// what it prints until it ends, while the program's pump runs.
pid_t Start(const char* const argv[], const std::string& input, int* outFd) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  ssize_t w = write(in[1], input.data(), input.size());
  (void)w;
  close(in[1]);
  *outFd = out[0];
  return pid;
}

class ProgramClipboard : public screendlg::ScreenDialogTest {
 protected:
  // What `argv` prints, while the program's pump runs (another program asks
  // Tarvek for the selection it owns, so the pump must answer meanwhile;
  // xclip waits for ever for an owner that does not answer: bound it).
  std::string Output(const char* const argv[]) {
    int fd = -1;
    pid_t reader = Start(argv, "", &fd);
    bool done = false;
    UINT tick = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT, DWORD) {});  // the child's end makes no event
    PumpUntil([&] {
      int st;
      if (!done && waitpid(reader, &st, WNOHANG) == reader) done = true;
      return done;
    });
    KillTimer(nullptr, tick);
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) got.append(buf, n);
    close(fd);
    return got;
  }
  std::string Primary() {
    const char* args[] = {"timeout", "5", "xclip", "-o", "-selection", "primary", nullptr};
    PumpFor(50);  // let the window system hear that Tarvek owns the selection
    return Output(args);
  }
};

// The middle of a cell of the screen window, in its widget's coordinates.
QPoint Cell(int row, int col) {
  return QPoint(col * shell.screen.cxChar + shell.screen.cxChar / 2,
                row * shell.screen.cyChar + shell.screen.cyChar / 2);
}

TEST_F(ProgramClipboard, XclipTextIsPastedAndCopiedRowsReachXclip) {
  RunProgram("", [&](e2e::Pty& host) {
    HMENU menu = GetMenu(shell.hwndMain);
    auto pasteEnabled = [&] { return !(GetMenuState(menu, 125, MF_BYCOMMAND) & MF_GRAYED); };

    // Another program's text enables Paste; Paste sends it to the host with
    // a CR for each line end, whichever form it had (line feeds dropped
    // outside new-line mode).
    const char* in[] = {"xclip", "-i", "-selection", "clipboard", nullptr};
    int fd = -1;
    pid_t owner = Start(in, "line1\nline2\r\nline3\n", &fd);
    close(fd);
    EXPECT_TRUE(PumpUntil(pasteEnabled)) << "Paste follows the outside clipboard";
    DoMenuCommand(shell.hwndMain, 125);
    EXPECT_TRUE(PumpUntil([&] { return host.received() == "line1\rline2\rline3\r"; }))
        << "the host got \"" << host.received() << "\"";

    // Rows copied in Tarvek are there for other programs.
    host.write("hello world");
    ASSERT_TRUE(PumpUntil([&] { return ScreenRow(0) == "hello world"; }));
    int r = screendlg::RunDriven(COPYBOXPROC, IDD_COPYLINES, [&](HWND d) {
      screendlg::Type(d, IDC_COPY_FIRST, "1");
      screendlg::Type(d, IDC_COPY_LAST, "1");
      screendlg::Click(d, IDOK);
    });
    EXPECT_EQ(r, 1);
    PumpFor(50);  // let the window system hear that Tarvek owns the clipboard now
    const char* outArgs[] = {"timeout", "5", "xclip", "-o", "-selection", "clipboard", nullptr};
    std::string got = Output(outArgs);
    EXPECT_EQ(got, "hello world\n") << "a Linux program's line end";
    if (owner > 0) {
      kill(owner, SIGTERM);
      waitpid(owner, nullptr, 0);
    }
  });
}

// A program that holds the clipboard and does not answer (here a stopped
// xclip) holds Paste up about a second, not Qt's five: then the user is told
// that nothing was pasted, and nothing is.
TEST_F(ProgramClipboard, AnOwnerThatDoesNotAnswerIsGivenUpAfterASecond) {
  RunProgram("", [&](e2e::Pty& host) {
    HMENU menu = GetMenu(shell.hwndMain);
    // -quiet keeps xclip in the foreground: the process started is the owner.
    const char* in[] = {"xclip", "-quiet", "-i", "-selection", "clipboard", nullptr};
    int fd = -1;
    pid_t owner = Start(in, "never pasted", &fd);
    close(fd);
    ASSERT_TRUE(PumpUntil([&] { return !(GetMenuState(menu, 125, MF_BYCOMMAND) & MF_GRAYED); }));
    ASSERT_EQ(kill(owner, SIGSTOP), 0);
    boxes_.clear();
    auto start = std::chrono::steady_clock::now();
    DoMenuCommand(shell.hwndMain, 125);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(waited.count(), 900);
    EXPECT_LT(waited.count(), 2500) << "the wait is bounded";
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Nothing was pasted: the program that holds the clipboard does not answer.");
    PumpFor(200);
    EXPECT_EQ(host.received(), "");
    EXPECT_EQ(shell.hPaste, nullptr);
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
  });
}

// A drag, a double click and a triple click each put their text on PRIMARY
// at once, lines ending in LF; a middle click pastes what another program
// selected, through the paced paste with its line-end rule.
TEST_F(ProgramClipboard, SelectionsReachPrimaryAndTheMiddleButtonPastesIt) {
  RunProgram("", [&](e2e::Pty& host) {
    host.write("first line here\r\nsecond words");
    ASSERT_TRUE(PumpUntil([&] { return ScreenRow(1) == "second words"; }));
    QWidget* w = plat::qt::widgetOfHandle(shell.hwndScreen);
    int half = shell.screen.cxChar / 2 - 1;
    QTest::mousePress(w, Qt::LeftButton, {}, Cell(0, 6) - QPoint(half, 0));
    QTest::mouseMove(w, Cell(1, 2));
    QTest::mouseRelease(w, Qt::LeftButton, {}, Cell(1, 5) + QPoint(half, 0));
    EXPECT_EQ(Primary(), "line here\nsecond");

    QTest::mouseClick(w, Qt::LeftButton, {}, Cell(1, 9));
    QTest::mouseDClick(w, Qt::LeftButton, {}, Cell(1, 9));
    QTest::mouseRelease(w, Qt::LeftButton, {}, Cell(1, 9));
    EXPECT_EQ(Primary(), "words");
    // A triple click whose presses come together: reading the selection
    // above may take longer than the desktop's double-click time, which the
    // user may have set short. The wait ends the double click before.
    PumpFor(static_cast<int>(GetDoubleClickTime()) + 50);
    QTest::mouseClick(w, Qt::LeftButton, {}, Cell(1, 9));
    QTest::mouseDClick(w, Qt::LeftButton, {}, Cell(1, 9));
    QTest::mouseRelease(w, Qt::LeftButton, {}, Cell(1, 9));
    QTest::mouseClick(w, Qt::LeftButton, {}, Cell(1, 9));
    EXPECT_EQ(Primary(), "second words\n");

    const char* in[] = {"xclip", "-i", "-selection", "primary", nullptr};
    int fd = -1;
    pid_t owner = Start(in, "from\nxclip", &fd);
    close(fd);
    PumpFor(300);  // xclip takes the selection
    QTest::mouseClick(w, Qt::MiddleButton, {}, Cell(5, 5));
    EXPECT_TRUE(PumpUntil([&] { return host.received() == "from\rxclip"; })) << host.received();
    if (owner > 0) {
      kill(owner, SIGTERM);
      waitpid(owner, nullptr, 0);
    }
  });
}

// Rows of the Copy line range dialog are the rows in view: scrolled back,
// they copy history lines.
TEST_F(ProgramClipboard, CopyLineRangeCopiesTheHistoryInView) {
  RunProgram("", [&](e2e::Pty& host) {
    std::string lines;
    for (int i = 1; i <= 40; ++i) lines += "row " + std::to_string(i) + "\r\n";
    host.write(lines);
    ASSERT_TRUE(PumpUntil([&] { return ScreenRow(22) == "row 40"; }));
    SendMessage(shell.hwndScreen, STM_VIEW, STVIEW_BACK, 10);
    ASSERT_EQ(ScreenRow(0), "row 8");
    int r = screendlg::RunDriven(COPYBOXPROC, IDD_COPYLINES, [&](HWND d) {
      screendlg::Type(d, IDC_COPY_FIRST, "1");
      screendlg::Type(d, IDC_COPY_LAST, "2");
      screendlg::Click(d, IDOK);
    });
    EXPECT_EQ(r, 1);
    const char* args[] = {"timeout", "5", "xclip", "-o", "-selection", "clipboard", nullptr};
    PumpFor(50);
    std::string got = Output(args);
    EXPECT_EQ(got, "row 8\nrow 9\n");
  });
}

}  // namespace
