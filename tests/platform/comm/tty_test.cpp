// Device paths: a pty slave stands in for a serial device (it is a real
// terminal), with the test holding the far end of its line. Also the open
// errors and the UUCP lock files.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "comm_fixture.h"
#include "platform/comm/driver.h"
#include "platform/comm/lockfile.h"

extern char** environ;

namespace commtest {
namespace {

class FakeDevice {
 public:
  FakeDevice() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) path_ = ptsname(master_);
  }
  ~FakeDevice() { hangUp(); }
  const std::string& path() const { return path_; }
  int master() const { return master_; }
  void hangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  // The device's settings as any program opening it sees them.
  termios settings() const {
    termios t{};
    int fd = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(tcgetattr(fd, &t), 0);
    close(fd);
    return t;
  }
  speed_t speed() const {
    termios t = settings();
    return cfgetospeed(&t);
  }
  std::string readLine(size_t want) {
    std::string got;
    pumpUntil(
        [&] {
          char buf[256];
          ssize_t n;
          while ((n = read(master_, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
          return got.size() >= want;
        },
        5000, 5);
    return got;
  }

 private:
  int master_ = -1;
  std::string path_;
};

using DeviceTest = CommTest;

TEST_F(DeviceTest, ControlBlockProgramsTheLine) {
  FakeDevice dev;
  ASSERT_FALSE(dev.path().empty());
  int cid = openCom1(dev.path());
  ASSERT_EQ(cid, 0);
  DCB d{};
  ASSERT_EQ(GetCommState(cid, &d), 0);
  EXPECT_EQ(d.Id, 0);

  struct Baud {
    DWORD baud;
    speed_t code;
  } bauds[] = {{110, B110},     {134, B134},     {300, B300},       {600, B600},
               {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
               {19200, B19200}, {38400, B38400}, {57600, B57600},   {115200, B115200}};
  for (const Baud& b : bauds) {
    d.BaudRate = b.baud;
    ASSERT_EQ(SetCommState(&d), 0) << b.baud;
    EXPECT_EQ(dev.speed(), b.code) << b.baud;
  }

  // A pty keeps CS8 without PARENB whatever it is told, so only the kind of
  // parity and the stop bits show here.
  struct Frame {
    BYTE size, parity, stop;
    tcflag_t cflag;  // under PARODD | CMSPAR | CSTOPB
  } frames[] = {{8, NOPARITY, ONESTOPBIT, 0},
                {7, EVENPARITY, ONESTOPBIT, 0},
                {7, ODDPARITY, ONESTOPBIT, PARODD},
                {7, MARKPARITY, ONESTOPBIT, PARODD | CMSPAR},
                {7, SPACEPARITY, ONESTOPBIT, CMSPAR},
                {8, NOPARITY, TWOSTOPBITS, CSTOPB},
                {5, NOPARITY, ONESTOPBIT, 0}};
  const tcflag_t mask = PARODD | CMSPAR | CSTOPB;
  for (const Frame& f : frames) {
    d.ByteSize = f.size;
    d.Parity = f.parity;
    d.StopBits = f.stop;
    ASSERT_EQ(SetCommState(&d), 0) << int(f.size) << " " << int(f.parity) << " " << int(f.stop);
    EXPECT_EQ(dev.settings().c_cflag & mask, f.cflag) << int(f.size) << " " << int(f.parity);
  }

  // Raw; XON/XOFF are the driver's, never the kernel's; parity marks only
  // when checking is asked for.
  d.fInX = d.fOutX = 1;
  d.fParity = 1;
  ASSERT_EQ(SetCommState(&d), 0);
  termios t = dev.settings();
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(t.c_iflag & (INPCK | PARMRK), INPCK | PARMRK);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);

  DCB good = d;
  struct Bad {
    DWORD baud;
    BYTE size;
    int code;
  } bad[] = {{0, 8, IE_BAUDRATE},      {75, 8, IE_BAUDRATE}, {9601, 8, IE_BAUDRATE},
             {230400, 8, IE_BAUDRATE}, {9600, 4, IE_BYTESIZE}, {9600, 9, IE_BYTESIZE}};
  for (const Bad& b : bad) {
    d = good;
    d.BaudRate = b.baud;
    d.ByteSize = b.size;
    EXPECT_EQ(SetCommState(&d), b.code) << b.baud << " " << int(b.size);
  }
  ASSERT_EQ(GetCommState(cid, &d), 0);
  EXPECT_EQ(d.BaudRate, good.BaudRate);  // a refused block changes nothing
  EXPECT_EQ(dev.speed(), B115200);

  // A line that cannot be programmed at all says so.
  dev.hangUp();
  d.BaudRate = 9600;
  EXPECT_EQ(SetCommState(&d), IE_DEFAULT);
  ASSERT_EQ(GetCommState(cid, &d), 0);
  EXPECT_EQ(d.BaudRate, good.BaudRate);
}

TEST_F(DeviceTest, BytesCrossTheLineAndTheEndIsReported) {
  FakeDevice dev;
  int cid = openCom1(dev.path());
  ASSERT_EQ(cid, 0);
  DCB d{};
  GetCommState(cid, &d);
  d.fParity = 1;  // 0xFF then arrives doubled by the kernel
  d.fNull = 1;
  ASSERT_EQ(SetCommState(&d), 0);
  ASSERT_EQ(write(dev.master(), "A\xff\0B", 4), 4);
  EXPECT_EQ(readBytes(cid, 3), "A\xff" "B");
  ASSERT_EQ(WriteComm(cid, "xyz", 3), 3);
  EXPECT_EQ(dev.readLine(3), "xyz");

  dev.hangUp();
  ASSERT_TRUE(pumpUntil([] { return !notices().empty(); }));
  EXPECT_EQ(GetCommError(cid, nullptr), CE_IOE);
  pumpFor(50);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_EQ(notices()[0], "Tarvek|COM1: the device is gone.");
}

COMSTAT statusOf(int cid) {
  COMSTAT st{};
  GetCommError(cid, &st);
  return st;
}

// Opens COM1 on `dev` with our XON/XOFF at the Xoff point `point`.
int openWithXonXoff(const FakeDevice& dev, UINT point) {
  setPort("COM1", dev.path());
  int cid = OpenComm("COM1", 1024, 128);
  DCB d{};
  if (cid < 0 || GetCommState(cid, &d) != 0) return -1;
  d.fInX = 1;
  d.XoffLim = 1024 - point;
  d.XonLim = 32;
  return SetCommState(&d) == 0 ? cid : -1;
}

// A device's far end is told: XOFF when the program falls behind at the
// Xoff point, XON when it has read the queue down, and XON when Clear Comm
// Port throws the queue away.
TEST_F(DeviceTest, XoffAtTheLimitXonWhenDrainedOrFlushed) {
  for (bool flush : {false, true}) {
    FakeDevice dev;
    int cid = openWithXonXoff(dev, 256);
    ASSERT_EQ(cid, 0);
    std::string data(2048, 'd');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
    ASSERT_EQ(write(dev.master(), data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ASSERT_TRUE(pumpUntil([&] { return statusOf(cid).cbInQue == 1024; }));
    EXPECT_TRUE(statusOf(cid).status & CSTF_XOFFSENT);
    EXPECT_EQ(dev.readLine(1), "\x13");
    if (flush) {
      ASSERT_EQ(FlushComm(cid, 1), 0);
      EXPECT_EQ(dev.readLine(1), "\x11");
    } else {
      std::string got = readBytes(cid, data.size());
      EXPECT_TRUE(got == data) << "the bytes differ";
      // The rest of the data refills the queue as it drains.
      std::string sent = dev.readLine(1);
      pumpFor(20);
      sent += dev.readLine(0);
      ASSERT_FALSE(sent.empty());
      for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], i % 2 ? '\x13' : '\x11') << "at " << i;
      EXPECT_EQ(sent.back(), '\x11');
    }
    EXPECT_FALSE(statusOf(cid).status & CSTF_XOFFSENT);
    CloseComm(cid);
  }
}

// A burst that crosses the Xoff point (a whole packet arriving at once) is
// the program's to read: no XOFF while it keeps up. A far end that sends
// again while the queue still holds that much is stopped.
TEST_F(DeviceTest, XoffOnlyWhenTheProgramFallsBehind) {
  struct Case {
    const char* name;
    bool readBetween;
    bool wantXoff;
  } cases[] = {{"read at once", true, false}, {"left unread", false, true}};
  const std::string burst(96, 'p');
  for (const Case& c : cases) {
    FakeDevice dev;
    int cid = openWithXonXoff(dev, 64);
    ASSERT_EQ(cid, 0);
    ASSERT_EQ(write(dev.master(), burst.data(), burst.size()), 96);
    ASSERT_TRUE(pumpUntil([&] { return statusOf(cid).cbInQue == 96; })) << c.name;
    if (c.readBetween) {
      EXPECT_EQ(readBytes(cid, 96), burst) << c.name;
    }
    pumpFor(50);
    EXPECT_FALSE(statusOf(cid).status & CSTF_XOFFSENT) << c.name;
    ASSERT_EQ(write(dev.master(), burst.data(), burst.size()), 96);
    ASSERT_TRUE(pumpUntil([&] { return statusOf(cid).cbInQue == (c.readBetween ? 96u : 192u); })) << c.name;
    pumpFor(50);
    EXPECT_EQ((statusOf(cid).status & CSTF_XOFFSENT) != 0, c.wantXoff) << c.name;
    EXPECT_EQ(dev.readLine(1), c.wantXoff ? "\x13" : "") << c.name;
    CloseComm(cid);
  }
}

// A pty slave as the device keeps 8 bits without parity: the driver
// frames a 7-bit line with even parity itself, as on the other targets.
TEST_F(DeviceTest, SevenBitsEvenParityOnADeviceThatKeepsEightBits) {
  FakeDevice dev;
  int cid = openCom1(dev.path());
  ASSERT_EQ(cid, 0);
  DCB d{};
  GetCommState(cid, &d);
  d.ByteSize = 7;
  d.Parity = EVENPARITY;
  ASSERT_EQ(SetCommState(&d), 0);
  EXPECT_EQ(dev.settings().c_cflag & (CSIZE | PARENB), static_cast<tcflag_t>(CS8));
  ASSERT_EQ(WriteComm(cid, "AC", 2), 2);
  EXPECT_EQ(dev.readLine(2), "A\xc3");  // C has three ones: its parity bit is set
  ASSERT_EQ(write(dev.master(), "\xc1\xc3", 2), 2);
  EXPECT_EQ(readBytes(cid, 2), "AC");
}

// Closing right after a write (the last acknowledgement of a transfer)
// must not take the bytes back from a far end that has not read them yet.
TEST_F(DeviceTest, WrittenBytesSurviveAnImmediateClose) {
  FakeDevice dev;
  // The far end keeps the device open, as a relay or a getty would.
  int held = open(dev.path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  int cid = openCom1(dev.path());
  ASSERT_EQ(cid, 0);
  ASSERT_EQ(WriteComm(cid, "last", 4), 4);
  ASSERT_EQ(CloseComm(cid), 0);
  EXPECT_EQ(dev.readLine(4), "last");
  close(held);
}

// The driver's queues: bytes keep their order across the wrap, and what
// does not fit is refused, not overwritten.
TEST(Ring, KeepsOrderAcrossTheWrapAndRefusesWhatDoesNotFit) {
  plat::comm::Ring r(5);
  auto take = [&](size_t n) {
    uint8_t buf[16];
    size_t got = r.pop(buf, n);
    return std::string(reinterpret_cast<char*>(buf), got);
  };
  auto put = [&](const std::string& s) { return r.pushSome(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
  EXPECT_EQ(put("123"), 3u);
  EXPECT_EQ(take(2), "12");
  EXPECT_EQ(put("abcdef"), 4u);  // wraps; "ef" does not fit
  EXPECT_FALSE(r.push('x'));
  size_t len = 0;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.front(len)), 3), "3ab");
  EXPECT_EQ(len, 3u);  // the piece up to the wrap
  EXPECT_EQ(take(16), "3abcd");
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(put("vwxyz"), 5u);
  r.drop(5);
  EXPECT_TRUE(r.push('q'));
  EXPECT_EQ(take(16), "q");
}

TEST(ErrorMarks, KernelMarksAreUndone) {
  using D = plat::comm::ErrorMarkDecoder;
  struct Case {
    std::string in;
    std::string out;  // B..: a plain byte, E..: a bad byte, K: a break
  } cases[] = {{"a", "Ba"},           {"\xff\xff", "B\xff"},   {std::string("\xff\0x", 3), "Ex"},
               {std::string("\xff\0\0", 3), "K"}, {"\xff" "a", "Ba"}};
  for (const Case& c : cases) {
    D dec;
    std::string out;
    for (char ch : c.in) {
      uint8_t b;
      switch (dec.feed(static_cast<uint8_t>(ch), b)) {
        case D::None: break;
        case D::Byte: out += 'B'; out += static_cast<char>(b); break;
        case D::BadByte: out += 'E'; out += static_cast<char>(b); break;
        case D::Break: out += 'K'; break;
      }
    }
    EXPECT_EQ(out, c.out);
  }
}

TEST_F(DeviceTest, OpenErrors) {
  std::string plain = pathIn("plain-file");
  writeFile(plain, "x");
  struct Case {
    std::string target;
    int code;
  } cases[] = {
      {"/nonexistent/ttyQ9", IE_HARDWARE},  // no such device
      {"/dev/null", IE_HARDWARE},           // not a terminal
      {plain, IE_HARDWARE},
      {"pty:'unclosed", IE_BADID},
      {"pty:", IE_BADID},
      {"tcp:no-port", IE_BADID},
      {"pty:/nonexistent/program", IE_NOPEN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(openCom1(c.target), c.code) << c.target;
    CloseComm(0);
  }
  for (const char* name : {"LPT1", "COM0", "COM10", "AUX", ""}) EXPECT_EQ(OpenComm(name, 1024, 128), IE_BADID) << name;
  EXPECT_EQ(OpenComm(nullptr, 1024, 128), IE_BADID);

  ASSERT_EQ(openCom1("pty:/bin/cat"), 0);
  EXPECT_EQ(OpenComm("com1", 1024, 128), IE_OPEN);
  EXPECT_EQ(CloseComm(0), 0);
  EXPECT_EQ(CloseComm(0), -1);
  EXPECT_EQ(GetCommError(0, nullptr), CE_MODE);
  EXPECT_EQ(openCom1("pty:/bin/cat", 0, 128), IE_MEMORY);

  // COM9 without an entry is /dev/ttyS8.
  struct stat st {};
  if (stat("/dev/ttyS8", &st) != 0) {
    EXPECT_EQ(OpenComm("COM9", 1024, 128), IE_HARDWARE);
  }
}

class LockTest : public CommTest {
 protected:
  void SetUp() override {
    CommTest::SetUp();
    if (access("/var/lock", W_OK) != 0) GTEST_SKIP() << "/var/lock is not writable";
    ASSERT_FALSE(dev_.path().empty());
    lock_ = plat::comm::lockPathFor(dev_.path());
  }
  void TearDown() override {
    if (!lock_.empty()) unlink(lock_.c_str());
    CommTest::TearDown();
  }
  void writeLock(pid_t pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    writeFile(lock_, text);
  }
  pid_t spawn(const char* prog, const char* arg) {
    pid_t pid = -1;
    char* argv[] = {const_cast<char*>(prog), const_cast<char*>(arg), nullptr};
    EXPECT_EQ(posix_spawn(&pid, prog, nullptr, nullptr, argv, environ), 0);
    return pid;
  }
  FakeDevice dev_;
  std::string lock_;
};

TEST_F(LockTest, LockNamesFollowTheDevicePath) {
  EXPECT_EQ(plat::comm::lockPathFor("/dev/ttyS0"), "/var/lock/LCK..ttyS0");
  EXPECT_EQ(lock_, "/var/lock/LCK.." + dev_.path().substr(5).replace(3, 1, "_"));
}

TEST_F(LockTest, PortHeldByALiveProcessIsInUse) {
  pid_t holder = spawn("/bin/sleep", "30");
  ASSERT_GT(holder, 0);
  writeLock(holder);
  std::string held = fileText(lock_);
  EXPECT_EQ(openCom1(dev_.path()), IE_OPEN);
  EXPECT_EQ(fileText(lock_), held);  // left alone
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

// Pseudo-terminal numbers are given again at once: a live program's lock
// from before this pseudo-terminal existed is not a claim on it. And a
// lock that another program has made in place of ours is left to it.
TEST_F(LockTest, ALockOlderThanThePseudoTerminalIsStaleAndAReplacedOneIsNotOurs) {
  pid_t holder = spawn("/bin/sleep", "30");
  ASSERT_GT(holder, 0);
  writeLock(holder);
  timespec earlier[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, lock_.c_str(), earlier, 0), 0);
  ASSERT_EQ(openCom1(dev_.path()), 0);

  unlink(lock_.c_str());
  writeLock(holder);  // taken over while our port was still open
  std::string theirs = fileText(lock_);
  EXPECT_EQ(CloseComm(0), 0);
  EXPECT_EQ(fileText(lock_), theirs);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

// A chmod of the slave (mesg, a login) makes its change time newer than
// any lock: a live holder that has the device open keeps its lock.
TEST_F(LockTest, ALiveHolderOfThePseudoTerminalKeepsItsLockWhateverItsAge) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, dev_.path().c_str(), O_RDWR | O_NOCTTY, 0);
  pid_t holder = -1;
  char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>("30"), nullptr};
  ASSERT_EQ(posix_spawn(&holder, "/bin/sleep", &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The holder has the device open once its descriptor table shows it.
  ASSERT_TRUE(pumpUntil(
      [&] {
        struct stat fd0 {}, dev {};
        return stat(("/proc/" + std::to_string(holder) + "/fd/0").c_str(), &fd0) == 0 &&
               stat(dev_.path().c_str(), &dev) == 0 && fd0.st_rdev == dev.st_rdev;
      },
      5000, 5));
  writeLock(holder);
  timespec earlier[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, lock_.c_str(), earlier, 0), 0);
  struct stat st {};
  ASSERT_EQ(stat(dev_.path().c_str(), &st), 0);
  ASSERT_EQ(chmod(dev_.path().c_str(), st.st_mode & 07777), 0);  // as mesg does
  std::string held = fileText(lock_);
  EXPECT_EQ(openCom1(dev_.path()), IE_OPEN);
  EXPECT_EQ(fileText(lock_), held);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

TEST_F(LockTest, StaleLockIsReplacedAndOursRemovedOnClose) {
  pid_t gone = spawn("/bin/true", nullptr);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  writeLock(gone);
  ASSERT_EQ(openCom1(dev_.path()), 0);
  char mine[16];
  std::snprintf(mine, sizeof mine, "%10d\n", static_cast<int>(getpid()));
  EXPECT_EQ(fileText(lock_), mine);
  setPort("COM2", dev_.path());  // the same device under another name
  EXPECT_EQ(OpenComm("COM2", 1024, 128), IE_OPEN);
  EXPECT_EQ(CloseComm(0), 0);
  EXPECT_NE(access(lock_.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace commtest
