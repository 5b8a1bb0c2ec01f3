// The far end of a serial line as the driver sees it: a non-blocking file
// descriptor plus the device controls that only some kinds of target have.
// A real serial device (termios), a host program on a pseudo-terminal and a
// TCP connection are the three kinds.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "plat/comm.h"

namespace plat::comm {

class Target {
 public:
  virtual ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  int fd() const { return fd_; }

  // Plain reads and writes of the descriptor; -1 with errno as read(2).
  virtual ssize_t readSome(void* buf, size_t n);
  virtual ssize_t writeSome(const void* buf, size_t n);

  // Adjusts the driver's first control block to the device (a tty reports
  // its current speed).
  virtual void initialState(DCB& dcb) const {}
  // Programs the line from a control block already checked by the driver.
  // Returns kDeviceFrames when the device took the data bits and parity,
  // kDriverFrames when it carries plain bytes (a pseudo-terminal's host, a
  // connection, a device that kept 8 bits without parity) and the driver
  // must frame them, or an IE_ code when the line cannot be programmed so.
  static constexpr int kDeviceFrames = 0, kDriverFrames = 1;
  virtual int program(const DCB& dcb) { return kDriverFrames; }
  // True when the kernel holds the far end back as soon as the driver stops
  // reading (a pseudo-terminal): flow control then needs no XON or XOFF in
  // the far end's input.
  virtual bool holdsPeerWhenUnread() const { return false; }
  // True when received bytes carry the kernel's error marks (PARMRK).
  virtual bool marksErrors() const { return false; }
  // The kernel's part of FlushComm: 0 output, 1 input.
  virtual void discard(int queue) {}
  virtual void setBreak(bool on) {}
  virtual void modemLine(int func) {}  // SETDTR, CLRDTR, SETRTS, CLRRTS
  // Bytes accepted by the kernel but not yet on the line.
  virtual unsigned pendingOutput() const { return 0; }
  virtual void setWindowSize(int rows, int cols) {}
  virtual void setEraseChar(char erase) {}

  // The target went away: close the descriptor and let go of the host.
  virtual void release();
  // What the user is told when it went away, after "COMn: ".
  virtual const char* goneText() const = 0;
  // The name a device was opened by, which a reconnect waits for; "" for
  // the targets that are not devices.
  virtual std::string devicePath() const { return {}; }

 protected:
  Target() = default;
  int fd_ = -1;
};

// The factories. Each returns null on failure with `err` set to an IE_ code
// and, where the code alone would not explain it, the cause in words
// through noteOpenFailure.
std::unique_ptr<Target> openTty(const std::string& path, int& err);
// The host's terminal starts with the window size and the erase character
// given.
std::unique_ptr<Target> openPty(const std::vector<std::string>& argv, int rows, int cols, char erase,
                                int& err);
std::unique_ptr<Target> openTcp(const std::string& host, const std::string& service, int& err);

// Why the open under way failed, in words (GetCommOpenFailure); the
// factories say so where the error code alone would not tell the user.
void noteOpenFailure(const std::string& text);

// The terminal type pty: hosts started from now on are told in TERM.
void setPtyTerminalType(const std::string& term);

// True for the speeds a tty can be programmed with (110 .. 115200).
bool isSupportedBaud(DWORD baud);

// Whether a device number is a pseudo-terminal's slave (/dev/pts/N, majors
// 136 to 143): its number is given again as soon as its master closes, and
// it keeps no output queue of its own.
bool isPtySlave(dev_t dev);

}  // namespace plat::comm
