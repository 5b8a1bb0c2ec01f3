// vttest as a real host: the VT100 test program runs on a pseudo-terminal of
// the test's own, and the test relays between it and the program's COM1, so
// that every byte vttest sends is seen both by the program and by a
// reference VT100. The test types the keys that walk the menus "Test of
// cursor movements", "Test of screen features", "Test of character sets"
// and the VT100's items of "Test of terminal reports" (whose screens say
// whether each answer was right); at every screen vttest
// waits for, the program's 24 rows and cursor are compared with the
// reference's. The differences that this terminal makes on purpose are
// listed, each with its reason, in kExpectedDifferences.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "plat/testing.h"
#include "support/program_fixture.h"
#include "screen/screen.h"
#include "shell/state.h"
#include "vt100_reference.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

const char kVttest[] = "/usr/bin/vttest";
constexpr int kRows = 24;

// The master side of a pseudo-terminal, read and written without waiting.
class Master {
 public:
  Master() {
    fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ >= 0 && grantpt(fd_) == 0 && unlockpt(fd_) == 0) slave_ = ptsname(fd_);
  }
  ~Master() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return !slave_.empty(); }
  const std::string& slavePath() const { return slave_; }
  std::string Read() {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) got.append(buf, n);
    return got;
  }
  // As much as the line takes now.
  size_t Write(const std::string& bytes) {
    ssize_t n = bytes.empty() ? 0 : write(fd_, bytes.data(), bytes.size());
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

 private:
  int fd_ = -1;
  std::string slave_;
};

// vttest on its own terminal: TERM=vt100, 24 x 80, allowed to switch to 132.
class Vttest {
 public:
  explicit Vttest(const Master& tty) {
    const char* argv[] = {"vttest", "24x80.132", nullptr};
    const char* envp[] = {"TERM=vt100", "LINES=24", "COLUMNS=80", "HOME=/tmp",
                          "PATH=/usr/bin:/bin", nullptr};
    std::string slave = tty.slavePath();
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      int fd = open(slave.c_str(), O_RDWR);
      if (fd < 0) _exit(127);
      ioctl(fd, TIOCSCTTY, 0);
      winsize ws{};
      ws.ws_row = kRows;
      ws.ws_col = 80;
      ioctl(fd, TIOCSWINSZ, &ws);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      if (fd > 2) close(fd);
      execve(kVttest, const_cast<char* const*>(argv), const_cast<char* const*>(envp));
      _exit(127);
    }
  }
  ~Vttest() {
    if (pid_ <= 0) return;
    if (waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  // True once vttest has ended by itself.
  bool ended() {
    if (pid_ <= 0) return true;
    if (waitpid(pid_, nullptr, WNOHANG) != pid_) return false;
    pid_ = 0;
    return true;
  }

 private:
  pid_t pid_ = -1;
};

// One screen of the walk: the keys that lead to it and its name. Every
// screen ends with a prompt: "Push <RETURN>" or the main menu's question.
// vttest judges the answers to its reports itself: such a screen must show
// the verdict `verdict` on `verdicts` rows (the reference only sees the
// same verdict written).
struct Step {
  const char* keys;
  const char* screen;
  const char* verdict = nullptr;
  int verdicts = 0;
};

const Step kWalk[] = {
    {"", "main menu"},
    {"1\r", "1.1 80-column box of E's, *'s and +'s"},
    {"\r", "1.2 132-column box"},
    {"\r", "1.3 autowrap, 80 columns"},
    {"\r", "1.4 autowrap, 132 columns"},
    {"\r", "1.5 control characters inside sequences"},
    {"\r", "1.6 leading zeros in sequences"},
    {"\r", "main menu after menu 1"},
    {"2\r", "2.1 wrap around mode"},
    {"\r", "2.2 tab setting and resetting"},
    {"\r", "2.3 132 columns, light background"},
    {"\r", "2.4 80 columns, light background"},
    {"\r", "2.5 132 columns, dark background"},
    {"\r", "2.6 80 columns, dark background"},
    {"\r", "2.7 soft scroll in region 12..13"},
    {"\r", "2.8 soft scroll of the whole screen"},
    {"\r", "2.9 jump scroll in region 12..13"},
    {"\r", "2.10 jump scroll of the whole screen"},
    {"\r", "2.11 origin mode, region at the bottom"},
    {"\r", "2.12 origin mode off"},
    {"\r", "2.13 graphic rendition, dark background"},
    {"\r", "2.14 graphic rendition, light background"},
    {"\r", "2.15 save and restore cursor"},
    {"\r", "main menu after menu 2"},
    {"3\r", "3.1 character sets"},
    {"\r", "main menu after menu 3"},
    {"6\r", "menu 6"},
    {"3\r", "6.3 device status reports", "R  -- OK", 2},
    {"\r", "menu 6 after 6.3"},
    {"4\r", "6.4 primary device attributes", "means No options (vanilla VT100)", 1},
    {"\r", "menu 6 after 6.4"},
    {"7\r", "6.7 terminal parameters", "x  -- OK", 2},
    {"\r", "menu 6 after 6.7"},
    {"0\r", "main menu after menu 6"},
};

// Rows (1-based) of a screen that may differ from a real VT100's, and why.
struct ExpectedDifference {
  const char* screen;  // as in kWalk
  std::vector<int> rows;
  bool cursor;  // the cursor may stand elsewhere
  const char* reason;
};

// The character-set screen designates set 2, the alternate character ROM's
// special graphics, last (row 22). This terminal shows the graphics set for
// it; the reference, a VT100 without that ROM, shows plain ASCII.
const std::vector<ExpectedDifference> kExpectedDifferences = {
    {"3.1 character sets", {22}, false, "set 2 is shown as the graphics set: the alternate ROM is built in"},
};

const ExpectedDifference* DifferenceFor(const std::string& screen) {
  for (const ExpectedDifference& d : kExpectedDifferences)
    if (screen == d.screen) return &d;
  return nullptr;
}

bool Allowed(const ExpectedDifference* d, int row) {
  if (!d) return false;
  for (int r : d->rows)
    if (r == row) return true;
  return false;
}

class VttestTest : public ProgramTest {
 protected:
  // Moves bytes both ways: vttest's output to the program's line and to the
  // reference, what the program sends to vttest.
  void Relay() {
    std::string out = host_->Read();
    if (!out.empty()) {
      reference_->Feed(out);
      toProgram_ += out;
      sinceKeys_ += out;
      lastHostByte_ = Clock::now();
    }
    toProgram_.erase(0, line_->Write(toProgram_));
    std::string typed = line_->Read();
    for (size_t done = 0; done < typed.size();) done += host_->Write(typed.substr(done));
  }

  // Every byte relayed to the program has passed its line and its driver.
  bool ProgramIdle() {
    int waiting = 0;
    if (slaveProbe_ >= 0) ioctl(slaveProbe_, FIONREAD, &waiting);
    COMSTAT stat{};
    GetCommError(shell.commId, &stat);
    return toProgram_.empty() && waiting == 0 && stat.cbInQue == 0 && shell.rxCursor.count <= 0;
  }

  // vttest has shown its prompt, said nothing more for a while, and the
  // program has taken in everything.
  bool ScreenComplete() {
    Relay();
    bool prompted = sinceKeys_.find("<RETURN>") != std::string::npos ||
                    sinceKeys_.find("Enter choice number") != std::string::npos;
    return prompted && Clock::now() - lastHostByte_ > std::chrono::milliseconds(250) &&
           ProgramIdle();
  }

  // The row's text as the screen copies it, with the cells drawn from the
  // graphics set shown as their glyphs.
  std::string ProgramRow(int row) {
    char buf[300] = {};
    SendMessage(shell.hwndScreen, STM_COPYLINES, MAKEWORD(row, row), reinterpret_cast<LPARAM>(buf));
    std::string text(buf);
    text = text.substr(0, text.find("\r\n"));
    std::string shown;
    const uint16_t* cells = shell.screen.rowTable[row];
    for (size_t col = 0; col < text.size(); ++col) {
      unsigned char byte = static_cast<unsigned char>(text[col]);
      const std::string& glyph = reference_->GraphicsGlyph(byte);
      bool graphics = (cells[col] >> 8) & ATTR_GRAPHICS;
      if (graphics && !glyph.empty())
        shown += glyph;
      else if (byte >= 0xA0)  // the font's Latin-1 half, in UTF-8 as the reference gives it
        shown += {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
      else
        shown += static_cast<char>(byte);
    }
    return shown;
  }

  // Compares the screen and the cursor with the reference's.
  void Compare(const std::string& screen) {
    const ExpectedDifference* allowed = DifferenceFor(screen);
    for (int row = 0; row < kRows; ++row) {
      std::string ours = ProgramRow(row), real = reference_->Row(row);
      if (ours == real || Allowed(allowed, row + 1)) continue;
      ADD_FAILURE() << "screen \"" << screen << "\", row " << row + 1 << ":\n  VT100:  \"" << real
                    << "\"\n  Tarvek: \"" << ours << "\"";
    }
    LONG pos = static_cast<LONG>(SendMessage(shell.hwndScreen, STM_CARET, STCARET_GETPOS, 0));
    int row = LOWORD(pos), column = HIWORD(pos);
    if ((row != reference_->cursorRow() || column != reference_->cursorColumn()) &&
        !(allowed && allowed->cursor)) {
      ADD_FAILURE() << "screen \"" << screen << "\": the cursor is at " << row << ";" << column
                    << ", on a VT100 at " << reference_->cursorRow() << ";"
                    << reference_->cursorColumn();
    }
  }

  void ExpectVerdicts(const Step& step) {
    int seen = 0;
    for (int row = 0; row < kRows; ++row) seen += ProgramRow(row).find(step.verdict) != std::string::npos;
    EXPECT_EQ(seen, step.verdicts) << "screen \"" << step.screen << "\": vttest's verdict \"" << step.verdict
                                   << "\"";
  }

  void Walk() {
    for (const Step& step : kWalk) {
      sinceKeys_.clear();
      if (*step.keys) plat::testing::SendText(shell.hwndMain, step.keys);
      if (!PumpUntil([&] { return ScreenComplete(); }, 8000)) {
        ADD_FAILURE() << "vttest did not finish the screen \"" << step.screen
                      << "\"; its last bytes: \""
                      << sinceKeys_.substr(sinceKeys_.size() > 200 ? sinceKeys_.size() - 200 : 0)
                      << "\"";
        return;
      }
      Compare(step.screen);
      if (step.verdict) ExpectVerdicts(step);
    }
  }

  Master* line_ = nullptr;
  Master* host_ = nullptr;
  Vt100Reference* reference_ = nullptr;
  int slaveProbe_ = -1;
  std::string toProgram_, sinceKeys_;
  Clock::time_point lastHostByte_ = Clock::now();
};

// vttest first asks the terminal to identify itself and waits for the
// answer, so a terminal that does not answer fails on the first screen.
TEST_F(VttestTest, CursorsScreenCharacterSetsAndReports) {
  if (access(kVttest, X_OK) != 0) GTEST_SKIP() << "vttest is not installed";
  InChild([&] {
    Master line, host;
    ASSERT_TRUE(line.ok() && host.ok());
    Vt100Reference reference(kRows, 80);
    ASSERT_TRUE(reference.ready()) << reference.error();
    line_ = &line;
    host_ = &host;
    reference_ = &reference;
    // Held open only to ask how much waits for the program on its line.
    slaveProbe_ = open(line.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    WriteProfile("COM1=" + line.slavePath() + "\n",
                 "Rows=24\nColumns=80\nXonXoff=0\nLocalEcho=0\nAutoLFCR=0\n");
    RunTarvek([&] {
      Vttest vttest(host);
      ASSERT_TRUE(vttest.started());
      Walk();
      sinceKeys_.clear();
      plat::testing::SendText(shell.hwndMain, "0\r");
      EXPECT_TRUE(PumpUntil(
          [&] {
            Relay();
            return vttest.ended();
          },
          5000))
          << "vttest did not end from its main menu";
      Close();
    });
    close(slaveProbe_);
  });
}

}  // namespace
}  // namespace e2e
