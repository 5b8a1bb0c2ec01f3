// A host program on a pseudo-terminal: data both ways, NUL discarding,
// XON/XOFF in both directions, the queue limits, the end of the host.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <random>

#include "comm_fixture.h"
#include "platform/core/eventloop.h"

namespace commtest {
namespace {

std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// A host command line that runs `script` with sh in raw mode.
std::string rawHost(const std::string& script) {
  return "pty:/bin/sh -c 'stty raw -echo; " + script + "'";
}

DCB stateOf(int cid) {
  DCB d{};
  EXPECT_EQ(GetCommState(cid, &d), 0);
  return d;
}

COMSTAT statusOf(int cid) {
  COMSTAT st{};
  GetCommError(cid, &st);
  return st;
}

using PtyTest = CommTest;

TEST_F(PtyTest, HostOutputArrivesCompleteAndInOrder) {
  std::string data = randomBytes(200000, 1);
  writeFile(pathIn("out.bin"), data);
  int cid = openCom1(rawHost("cat " + pathIn("out.bin")));
  ASSERT_EQ(cid, 0);
  std::string got = readBytes(cid, data.size());
  EXPECT_EQ(got.size(), data.size());
  EXPECT_TRUE(got == data) << "the bytes differ";
}

TEST_F(PtyTest, HostSeesALoginTerminal) {
  SetCommWindowSize(0, 30, 100);
  int cid = openCom1("pty:/bin/sh -c 'stty size; echo $TERM; read line; echo \"got $line\"'");
  ASSERT_EQ(cid, 0);
  EXPECT_EQ(readBytes(cid, 15), "30 100\r\nvt100\r\n");
  ASSERT_EQ(WriteComm(cid, "xy\r", 3), 3);
  EXPECT_EQ(readBytes(cid, 12), "xy\r\ngot xy\r\n");  // echoed, then the answer
  SetCommWindowSize(0, 24, 80);
}

// The host is told the terminal type it was given (plain vt100 when the
// terminfo database lacks it), and a 7-bit character set in place of the
// user's: LC_ALL goes, LC_CTYPE=C, every other locale setting stays, and
// the port's command line can still say otherwise.
TEST_F(PtyTest, HostIsToldTheTerminalTypeAndASevenBitCharacterSet) {
  struct Env {
    const char* name;
    const char* value;
  } user[] = {{"LC_ALL", "en_US.UTF-8"}, {"LC_CTYPE", "ru_RU.UTF-8"}, {"LANG", "de_DE.UTF-8"},
              {"LC_MESSAGES", "fr_FR.UTF-8"}};
  for (const Env& e : user) setenv(e.name, e.value, 1);
  struct Case {
    const char* term;
    const char* command;
    const char* seen;
  } cases[] = {
      {"vt100-nam", "", "vt100-nam C unset de_DE.UTF-8 fr_FR.UTF-8"},
      {"vt100", "", "vt100 C unset de_DE.UTF-8 fr_FR.UTF-8"},
      {"no-such-terminal", "", "vt100 C unset de_DE.UTF-8 fr_FR.UTF-8"},
      {"vt100", "env LC_CTYPE=en_US.UTF-8 ", "vt100 en_US.UTF-8 unset de_DE.UTF-8 fr_FR.UTF-8"},
  };
  for (const Case& c : cases) {
    SetCommTerminalType(c.term);
    int cid = openCom1(std::string("pty:") + c.command +
                       "/bin/sh -c 'echo \"$TERM $LC_CTYPE ${LC_ALL-unset} $LANG $LC_MESSAGES.\"'");
    ASSERT_EQ(cid, 0);
    std::string want = std::string(c.seen) + ".\r\n";
    EXPECT_EQ(readBytes(cid, want.size()), want) << c.term << " " << c.command;
    CloseComm(cid);
  }
  SetCommTerminalType("vt100");
  for (const Env& e : user) unsetenv(e.name);
}

TEST_F(PtyTest, NulBytesAreDiscardedOnlyWhenAsked) {
  // The long one has its NULs in the middle and at the end of groups of
  // eight bytes, after runs of text and control bytes that are kept.
  const char* shortOne = "a\\000b\\000\\000c.";
  const char* longOne = "abcdefg\\000hi\\r\\njklmnopqrst\\000\\000uvwxyz01234\\033[m56\\000.";
  struct Case {
    const char* sent;
    bool fNull;
    std::string want;
  } cases[] = {{shortOne, true, "abc."},
               {shortOne, false, std::string("a\0b\0\0c.", 7)},
               {longOne, true, "abcdefghi\r\njklmnopqrstuvwxyz01234\033[m56."},
               {longOne, false, std::string("abcdefg\0hi\r\njklmnopqrst\0\0uvwxyz01234\033[m56\0.", 43)}};
  for (const Case& c : cases) {
    int cid = openCom1(rawHost(std::string("printf \"") + c.sent + "\""));
    ASSERT_EQ(cid, 0);
    DCB d = stateOf(cid);  // before the loop runs: nothing has been read yet
    d.fNull = c.fNull;
    ASSERT_EQ(SetCommState(&d), 0);
    EXPECT_EQ(readBytes(cid, c.want.size()), c.want) << "fNull " << c.fNull;
    CloseComm(cid);
  }
}

// The host writes 100 KB at once and records what we send it. While we
// read nothing, the driver stops reading at the Xoff point, and the kernel
// holds the host in its write: no XOFF or XON is typed into the host's
// program. As we read, the rest follows, and no byte is lost.
TEST_F(PtyTest, HostIsHeldBackWithoutXonXoffInItsInput) {
  std::string data = randomBytes(100 * 1024, 2);
  writeFile(pathIn("big.bin"), data);
  std::string log = pathIn("rx.log");
  writeFile(log, "");
  // (A background command of sh reads /dev/null unless told otherwise.)
  int cid = openCom1(rawHost("cat </dev/tty >" + log + " & cat " + pathIn("big.bin") + "; wait"));
  ASSERT_EQ(cid, 0);
  DCB d = stateOf(cid);
  d.fInX = 1;
  d.fOutX = 0;  // the data contains XON and XOFF bytes
  d.XoffLim = 1024 - 256;
  d.XonLim = 32;
  ASSERT_EQ(SetCommState(&d), 0);

  COMSTAT st{};
  ASSERT_TRUE(pumpUntil([&] {
    GetCommError(cid, &st);
    return st.status & CSTF_XOFFSENT;
  }));
  pumpFor(100);
  st = statusOf(cid);
  EXPECT_GE(st.cbInQue, 256u);
  EXPECT_TRUE(st.status & CSTF_XOFFSENT);  // held, and nothing more is read
  EXPECT_EQ(GetCommError(cid, nullptr), 0);  // no overrun
  // Clear Comm Port's XON lets the host go by reading again: no ^Q for it.
  ASSERT_EQ(TransmitCommChar(cid, '\x11'), 0);

  std::string got = readBytes(cid, data.size());
  EXPECT_EQ(got.size(), data.size());
  EXPECT_TRUE(got == data) << "the bytes differ";
  EXPECT_FALSE(statusOf(cid).status & CSTF_XOFFSENT);
  ASSERT_EQ(WriteComm(cid, "end", 3), 3);
  ASSERT_TRUE(pumpUntil([&] { return fileText(log).size() >= 3; }, 10000, 10));
  EXPECT_EQ(fileText(log), "end");
}

// The byte a UART with `bits` data bits and `parity` puts on the line.
uint8_t onTheLine(uint8_t b, int bits, int parity) {
  uint8_t data = static_cast<uint8_t>(b & ((1 << bits) - 1));
  int ones = __builtin_popcount(data) & 1;
  int bit = parity == EVENPARITY ? ones : parity == ODDPARITY ? !ones : parity == MARKPARITY ? 1 : 0;
  return static_cast<uint8_t>(data | (bits < 8 && bit ? 1 << bits : 0));
}

std::string octal(const std::string& bytes) {
  std::string s;
  char buf[8];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "\\%03o", c);
    s += buf;
  }
  return s;
}

// A pseudo-terminal carries whole bytes, so the driver frames them as a
// 7-bit UART would: our bytes leave with the parity bit set, the host's
// lose it (and a wrong one shows as "?" where parity is checked).
TEST_F(PtyTest, SevenBitsAndParityAreFramedByTheDriver) {
  const int parities[] = {EVENPARITY, ODDPARITY, MARKPARITY, SPACEPARITY, NOPARITY};
  const std::string sent = "Kermit\x01\x13\xc1", text = "Hi~\x7f";
  for (int parity : parities) {
    SCOPED_TRACE("parity " + std::to_string(parity));
    std::string framed, wrong;
    for (char c : text) framed += static_cast<char>(onTheLine(static_cast<uint8_t>(c), 7, parity));
    // The same byte with its parity bit flipped (only where there is one).
    wrong += static_cast<char>(onTheLine('Z', 7, parity) ^ 0x80);
    std::string log = pathIn("framed.log");
    writeFile(log, "");
    std::string ready(1, static_cast<char>(onTheLine('R', 7, parity)));
    int cid = openCom1(rawHost("printf \"" + octal(ready) + "\"; head -c 1 >/dev/null; printf \"" +
                               octal(framed + wrong) + "\"; exec cat >" + log));
    ASSERT_EQ(cid, 0);
    DCB d = stateOf(cid);
    d.ByteSize = 7;
    d.Parity = static_cast<BYTE>(parity);
    d.fParity = d.fPeChar = parity != NOPARITY;
    ASSERT_EQ(SetCommState(&d), 0);
    ASSERT_EQ(readBytes(cid, 1), "R");  // raw now: the host waits for a byte
    ASSERT_EQ(WriteComm(cid, "!", 1), 1);
    std::string got = readBytes(cid, text.size() + 1);
    bool checked = parity != NOPARITY;  // a parity bit to check
    EXPECT_EQ(got, text + (checked ? "?" : "Z"));
    EXPECT_EQ(GetCommError(cid, nullptr) & CE_RXPARITY, checked ? CE_RXPARITY : 0);

    ASSERT_EQ(WriteComm(cid, sent.data(), static_cast<int>(sent.size())), static_cast<int>(sent.size()));
    std::string want;
    for (char c : sent) want += static_cast<char>(onTheLine(static_cast<uint8_t>(c), 7, parity));
    EXPECT_TRUE(pumpUntil([&] { return fileText(log).size() >= want.size(); }, 10000, 10));
    EXPECT_EQ(octal(fileText(log)), octal(want));
    CloseComm(cid);
  }
}

// Closing hangs the terminal up, which throws away what the host has not
// read: the last words written (a Kermit error packet) must reach it first.
TEST_F(PtyTest, TheLastBytesWrittenReachTheHostBeforeTheClose) {
  std::string out = pathIn("last.txt");
  int cid = openCom1(rawHost("sleep 0.2; exec cat >" + out));
  ASSERT_EQ(cid, 0);
  ASSERT_EQ(WriteComm(cid, "goodbye", 7), 7);
  ASSERT_EQ(CloseComm(cid), 0);
  // The host writes what it read on its way out.
  EXPECT_TRUE(pumpUntil([&] { return fileText(out) == "goodbye"; })) << "got \"" << fileText(out) << "\"";
}

// The host sends XOFF, waits for one byte, sends XON and records the rest.
TEST_F(PtyTest, HostXoffHoldsOurOutputUntilXon) {
  std::string log = pathIn("held.log");
  writeFile(log, "");
  int cid = openCom1(rawHost("printf \"\\023\"; head -c 1 >/dev/null; printf \"\\021\"; cat > " + log));
  ASSERT_EQ(cid, 0);
  DCB d = stateOf(cid);
  d.fOutX = 1;
  ASSERT_EQ(SetCommState(&d), 0);
  ASSERT_TRUE(pumpUntil([&] { return statusOf(cid).status & CSTF_XOFFHOLD; }));

  ASSERT_EQ(WriteComm(cid, "hello", 5), 5);
  pumpFor(100);
  COMSTAT st = statusOf(cid);
  EXPECT_EQ(st.cbOutQue, 5u);
  EXPECT_TRUE(st.status & CSTF_XOFFHOLD);
  EXPECT_EQ(st.cbInQue, 0u);  // XON and XOFF are consumed, not queued

  ASSERT_EQ(TransmitCommChar(cid, '!'), 0);  // goes out despite the hold
  EXPECT_TRUE(pumpUntil([&] { return fileText(log) == "hello"; }, 10000, 10));
  st = statusOf(cid);
  EXPECT_EQ(st.cbOutQue, 0u);
  EXPECT_FALSE(st.status & CSTF_XOFFHOLD);
}

TEST_F(PtyTest, WriteTakesAtMostTheFreeRoom) {
  std::string log = pathIn("room.log");
  writeFile(log, "");
  int cid = openCom1(rawHost("printf R; cat > " + log));
  ASSERT_EQ(cid, 0);
  ASSERT_EQ(readBytes(cid, 1), "R");  // raw now: our bytes reach cat unaltered
  ASSERT_EQ(EscapeCommFunction(cid, SETXOFF), 0);  // as if the host had sent XOFF
  std::string data = randomBytes(200, 3);
  EXPECT_EQ(WriteComm(cid, data.data(), 200), 128);
  EXPECT_EQ(WriteComm(cid, data.data() + 128, 72), 0);
  EXPECT_EQ(statusOf(cid).cbOutQue, 128u);
  EXPECT_EQ(FlushComm(cid, 0), 0);
  EXPECT_EQ(statusOf(cid).cbOutQue, 0u);
  EXPECT_EQ(WriteComm(cid, data.data(), 100), 100);
  ASSERT_EQ(EscapeCommFunction(cid, SETXON), 0);
  EXPECT_TRUE(pumpUntil([&] { return fileText(log).size() >= 100; }, 10000, 10));
  EXPECT_TRUE(fileText(log) == data.substr(0, 100));
  EXPECT_EQ(statusOf(cid).cbOutQue, 0u);

  // Nothing leaves during a break.
  ASSERT_EQ(SetCommBreak(cid), 0);
  EXPECT_EQ(WriteComm(cid, "!", 1), 1);
  EXPECT_EQ(TransmitCommChar(cid, '?'), 0);
  pumpFor(50);
  EXPECT_EQ(statusOf(cid).cbOutQue, 2u);
  ASSERT_EQ(ClearCommBreak(cid), 0);
  EXPECT_TRUE(pumpUntil([&] { return fileText(log).size() >= 102; }, 10000, 10));
  EXPECT_EQ(fileText(log).substr(100), "?!");  // the immediate byte first
}

TEST_F(PtyTest, HostThatEndsIsReportedOnceAndCostsNothing) {
  int cid = openCom1("pty:/bin/sh -c 'printf bye'");
  ASSERT_EQ(cid, 0);
  ASSERT_TRUE(pumpUntil([] { return !notices().empty(); }));
  EXPECT_EQ(readBytes(cid, 3), "bye");  // still readable after the end
  EXPECT_EQ(GetCommError(cid, nullptr), CE_IOE);
  EXPECT_EQ(GetCommError(cid, nullptr), 0);
  EXPECT_EQ(WriteComm(cid, "lost", 4), 4);  // discarded as if sent
  EXPECT_EQ(statusOf(cid).cbOutQue, 0u);

  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  unsigned long activity = plat::loop::activityCount();
  pumpFor(300);
  getrusage(RUSAGE_SELF, &after);
  auto us = [](const rusage& r) {
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
  };
  EXPECT_LT(plat::loop::activityCount() - activity, 20u);  // a dead watch would fire thousands of times
  EXPECT_LT(us(after) - us(before), 100000L);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_EQ(notices()[0], "Tarvek|COM1: the host program has ended.");
  EXPECT_EQ(GetCommError(cid, nullptr), 0);
  EXPECT_EQ(zombieChildren(), 0);
  EXPECT_EQ(CloseComm(cid), 0);
}

// CloseComm ends the host, also one that ignores SIGHUP, and waits for it.
TEST_F(PtyTest, CloseEndsTheHost) {
  const char* hosts[] = {"pty:/bin/sh -c 'echo $$; exec sleep 30'",
                         "pty:/bin/sh -c 'trap \"\" HUP; echo $$; exec sleep 30'"};
  for (const char* host : hosts) {
    int cid = openCom1(host);
    ASSERT_EQ(cid, 0);
    std::string line;
    ASSERT_TRUE(pumpUntil([&] {
      line += readBytes(cid, 1, 100);
      return line.find('\n') != std::string::npos;
    }));
    pid_t pid = std::stoi(line);
    ASSERT_GT(pid, 1);
    EXPECT_EQ(CloseComm(cid), 0);
    EXPECT_NE(kill(pid, 0), 0) << host;  // ended and waited for
    EXPECT_EQ(zombieChildren(), 0);
    EXPECT_TRUE(notices().empty());  // closing is no loss to report
  }
}

}  // namespace
}  // namespace commtest
