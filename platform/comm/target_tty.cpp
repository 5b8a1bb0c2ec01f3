// A real serial device through termios. The driver does XON/XOFF itself (so
// that the limits are the control block's), hence IXON/IXOFF stay off.
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "comm/lockfile.h"
#include "comm/target.h"

namespace plat::comm {
namespace {

struct Speed {
  DWORD baud;
  speed_t code;
};
// 134 stands for 134.5 baud.
const Speed kSpeeds[] = {
    {110, B110},     {134, B134},     {300, B300},     {600, B600},
    {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

const Speed* speedOf(DWORD baud) {
  for (const Speed& s : kSpeeds)
    if (s.baud == baud) return &s;
  return nullptr;
}

const tcflag_t kByteSizes[] = {CS5, CS6, CS7, CS8};  // ByteSize 5..8
const tcflag_t kFramingBits = CSIZE | PARENB | PARODD | CMSPAR;

// The data bits and parity of a control block as termios flags.
tcflag_t framingOf(const DCB& dcb) {
  tcflag_t c = kByteSizes[dcb.ByteSize - 5];
  switch (dcb.Parity) {
    case ODDPARITY: return c | PARENB | PARODD;
    case EVENPARITY: return c | PARENB;
    case MARKPARITY: return c | PARENB | CMSPAR | PARODD;
    case SPACEPARITY: return c | PARENB | CMSPAR;
    default: return c;
  }
}

// How long closing waits for the device to send what the kernel holds.
constexpr int kDrainMs = 500;

class TtyTarget final : public Target {
 public:
  TtyTarget(int fd, std::string path, std::string lock, const termios& saved, bool holdsOutput)
      : path_(std::move(path)), lock_(std::move(lock)), saved_(saved), holdsOutput_(holdsOutput) {
    fd_ = fd;
  }

  ~TtyTarget() override {
    if (fd_ >= 0) {
      // Bounded: a line held by flow control must not stall the close.
      for (int waited = 0; pendingOutput() > 0 && waited < kDrainMs; waited += 10) {
        timespec ts{0, 10 * 1000 * 1000};
        nanosleep(&ts, nullptr);
      }
      // Only what is still held is dropped. A pseudo-terminal's slave
      // reports nothing pending, yet flushing it would discard what its
      // master has not read yet (a last acknowledgement, say).
      if (pendingOutput() > 0) tcflush(fd_, TCOFLUSH);
      tcsetattr(fd_, TCSANOW, &saved_);
    }
    Target::release();
    releaseLock(lock_);
  }

  void initialState(DCB& dcb) const override {
    speed_t now = cfgetospeed(&saved_);
    for (const Speed& s : kSpeeds)
      if (s.code == now) dcb.BaudRate = s.baud;
  }

  int program(const DCB& dcb) override {
    termios t{};
    if (tcgetattr(fd_, &t) != 0) t = saved_;
    t.c_iflag = dcb.fParity ? (INPCK | PARMRK) : 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    tcflag_t framing = framingOf(dcb);
    tcflag_t c = CREAD | CLOCAL | HUPCL | framing;
    if (dcb.StopBits != ONESTOPBIT) c |= CSTOPB;  // 1.5 with five bits, else 2
    bool rtscts = dcb.fOutxCtsFlow || dcb.fRtsflow;
    if (rtscts) c |= CRTSCTS;
    t.c_cflag = c;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    const Speed* s = speedOf(dcb.BaudRate);
    if (s) {
      cfsetispeed(&t, s->code);
      cfsetospeed(&t, s->code);
    }
    // The kernel may take part of a request and say nothing, or refuse one
    // (EINVAL) that changes nothing it takes: what the device has after is
    // the answer. One that refuses the framing (a pseudo-terminal's slave)
    // runs at 8 bits without parity and the driver frames; seven bits with
    // parity are the same ten bits on the wire.
    termios now{};
    if (!setAndRead(t, now)) return IE_DEFAULT;
    if ((now.c_cflag & kFramingBits) != framing && (now.c_cflag & (CSIZE | PARENB)) != CS8) {
      t.c_cflag = (c & ~kFramingBits) | CS8;
      if (!setAndRead(t, now)) return IE_DEFAULT;
    }
    modemLine(dcb.fDtrDisable ? CLRDTR : SETDTR);
    if (!rtscts) modemLine(dcb.fRtsDisable ? CLRRTS : SETRTS);
    marks_ = (now.c_iflag & PARMRK) != 0;
    if (s && cfgetospeed(&now) != s->code) return IE_BAUDRATE;
    if (now.c_iflag != t.c_iflag || (now.c_lflag & (ICANON | ECHO | ISIG)) != 0) return IE_DEFAULT;
    if ((now.c_cflag & kFramingBits) == framing) return kDeviceFrames;
    // (The kind of parity may stay without PARENB, meaning nothing then.)
    if ((now.c_cflag & (CSIZE | PARENB)) == CS8) return kDriverFrames;
    return IE_BYTESIZE;
  }

  // False when the device cannot be programmed or read at all.
  bool setAndRead(const termios& t, termios& now) {
    int r;
    do r = tcsetattr(fd_, TCSANOW, &t);
    while (r != 0 && errno == EINTR);
    if (r != 0 && errno != EINVAL) return false;
    return tcgetattr(fd_, &now) == 0;
  }

  bool marksErrors() const override { return marks_; }

  void discard(int queue) override { tcflush(fd_, queue == 0 ? TCOFLUSH : TCIFLUSH); }

  void setBreak(bool on) override { ioctl(fd_, on ? TIOCSBRK : TIOCCBRK); }

  // Devices without modem lines (a pty slave) refuse; that is no error here.
  void modemLine(int func) override {
    int bits = (func == SETDTR || func == CLRDTR) ? TIOCM_DTR : TIOCM_RTS;
    ioctl(fd_, (func == SETDTR || func == SETRTS) ? TIOCMBIS : TIOCMBIC, &bits);
  }

  unsigned pendingOutput() const override {
    int n = 0;
    if (fd_ < 0 || !holdsOutput_ || ioctl(fd_, TIOCOUTQ, &n) != 0 || n < 0) return 0;
    return static_cast<unsigned>(n);
  }

  const char* goneText() const override { return "the device is gone."; }
  std::string devicePath() const override { return path_; }

 private:
  std::string path_;
  std::string lock_;
  termios saved_;
  // A pseudo-terminal's slave hands what is written to its master at once
  // and always reports an empty output queue: it is not asked after every
  // packet (a system call on the way from one packet to the next).
  bool holdsOutput_;
  bool marks_ = false;
};

// What stands in the way, for the message the user sees.
std::string causeOf(int e, const struct stat* st) {
  switch (e) {
    case ENOENT: case ENOTDIR: return "no such device";
    case ENODEV: case ENXIO: case EIO: return "no hardware behind the device";
    case EBUSY: return "busy (held exclusively by another program)";
    case EACCES: case EPERM: {
      const group* g = st ? getgrgid(st->st_gid) : nullptr;
      if (g && std::strcmp(g->gr_name, "dialout") == 0)
        return "permission denied; on Debian, join the dialout group";
      if (g && st->st_gid != 0) return std::string("permission denied; join the ") + g->gr_name + " group";
      return "permission denied";
    }
    default: return std::strerror(e);
  }
}

int openErrorCode(int e) {
  switch (e) {
    case ENOENT: case ENOTDIR: case ENODEV: case ENXIO: case EIO: return IE_HARDWARE;
    case EBUSY: return IE_OPEN;
    default: return IE_NOPEN;
  }
}

}  // namespace

bool isSupportedBaud(DWORD baud) { return speedOf(baud) != nullptr; }

bool isPtySlave(dev_t dev) { return major(dev) >= 136 && major(dev) <= 143; }

std::unique_ptr<Target> openTty(const std::string& path, int& err) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    err = openErrorCode(errno);
    noteOpenFailure(causeOf(errno, nullptr));
    return nullptr;
  }
  if (!S_ISCHR(st.st_mode)) {
    err = IE_HARDWARE;
    noteOpenFailure("not a serial device");
    return nullptr;
  }
  std::string lock;
  if (int r = acquireLock(path, lock)) {
    err = r;
    noteOpenFailure(holderText(path));
    return nullptr;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int e = errno;
    err = openErrorCode(e);
    noteOpenFailure(causeOf(e, &st));
    releaseLock(lock);
    return nullptr;
  }
  termios saved{};
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) {
    ::close(fd);
    releaseLock(lock);
    err = IE_HARDWARE;
    noteOpenFailure("not a terminal");
    return nullptr;
  }
  return std::make_unique<TtyTarget>(fd, path, std::move(lock), saved, !isPtySlave(st.st_rdev));
}

}  // namespace plat::comm
