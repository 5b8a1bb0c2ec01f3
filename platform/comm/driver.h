// The serial driver of one port: the receive and transmit queues, XON/XOFF
// in both directions, and the servicing of the target from the event loop.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dirwatch.h"
#include "framing.h"
#include "target.h"
#include "plat/comm.h"

namespace plat::comm {

// A fixed-size byte queue.
class Ring {
 public:
  explicit Ring(size_t capacity) : buf_(capacity ? capacity : 1) {}
  size_t size() const { return count_; }
  size_t capacity() const { return buf_.size(); }
  size_t room() const { return buf_.size() - count_; }
  bool empty() const { return count_ == 0; }
  bool push(uint8_t b);
  size_t pushSome(const uint8_t* p, size_t n);  // as many as fit
  size_t pop(uint8_t* p, size_t n);             // as many as wait
  // The oldest bytes as one contiguous piece (the rest may wrap).
  const uint8_t* front(size_t& len) const;
  void drop(size_t n);
  void clear() { head_ = count_ = 0; }

 private:
  size_t at(size_t offset) const;
  std::vector<uint8_t> buf_;
  size_t head_ = 0, count_ = 0;
};

// Undoes the kernel's PARMRK marking of received bytes: 0xFF 0xFF is a data
// byte 0xFF, 0xFF 0x00 X is byte X received with a parity or framing error,
// 0xFF 0x00 0x00 a break. A mark may be split across reads.
class ErrorMarkDecoder {
 public:
  enum Result { None, Byte, BadByte, Break };
  Result feed(uint8_t in, uint8_t& out);
  void reset() { state_ = 0; }

 private:
  int state_ = 0;  // 0 plain, 1 after 0xFF, 2 after 0xFF 0x00
};

// Where the driver tells the user that a target went away. Tests replace it.
using NoticeSink = void (*)(const std::string& caption, const std::string& text);
void setNoticeSink(NoticeSink sink);  // null restores the default
void postNotice(const std::string& caption, const std::string& text);

class Port {
 public:
  Port(int cid, std::string name, std::unique_ptr<Target> target, UINT inQueue, UINT outQueue);
  ~Port();
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  int getState(DCB* dcb) const;
  int setState(const DCB& dcb);
  int read(void* buf, int size);
  int write(const void* buf, int size);
  int takeError(COMSTAT* stat);
  int flush(int queue);
  int escape(int func);
  int transmit(char ch);
  int setBreak(bool on);
  void setWindowSize(int rows, int cols);
  void setEraseChar(char erase);

  // Reopening: `opener` opens the port's target as it is named now.
  using Opener = std::function<std::unique_ptr<Target>(int& err)>;
  void setOpener(Opener opener) { opener_ = std::move(opener); }
  int reopen();
  void setReconnect(bool on);
  void setNotifyWindow(HWND hwnd) { notifyWindow_ = hwnd; }
  // The device a lost port waits for; "" when it does not wait.
  const std::string& waitingFor() const { return waitPath_; }

 private:
  void service(unsigned events);
  void pullInput();
  void pushOutput();
  int writeFrom(const uint8_t* p, size_t len, size_t& done);
  void applyFraming(int framed);  // what Target::program answered
  size_t queueOutput(const uint8_t* p, size_t n);
  void sendAhead(char ch);
  void receive(const uint8_t* p, size_t n);
  size_t plainRun(const uint8_t* p, size_t at, size_t n) const;
  void deliver(uint8_t b);
  void badByte(uint8_t b);
  void noteSpecials();
  // Bytes reach the driver in bursts (a whole packet at once from a
  // pseudo-terminal), not one by one as from a UART, so a burst that the
  // program has had no chance to read yet says nothing about whether it
  // keeps up: XOFF goes out when bytes arrive while the queue is already at
  // the Xoff point (nothing was read since), or when a burst fills the
  // queue or leaves more waiting in the kernel. A target that the kernel
  // holds back as soon as we stop reading (a pty) is not told at all: the
  // driver stops reading at the Xoff point and reads again at the Xon point.
  size_t xoffPoint() const;
  void checkXoff();
  void checkXon();
  void releaseInput();
  bool holdingByNotReading() const;
  void updateWatch();
  void lost();
  void letGo();
  void attach(std::unique_ptr<Target> target);
  void startWaiting();
  void stopWaiting();
  void checkReturn();
  void scheduleRetry();
  bool tryReturn();
  bool sameDeviceAsLost() const;
  void notify(unsigned code);
  unsigned kernelOutput();

  int cid_;
  std::string name_;
  std::unique_ptr<Target> target_;
  DCB dcb_{};
  Framing framing_;  // what the driver does for a target that cannot frame
  // Which received bytes mean more than a byte to queue (the peer's XON or
  // XOFF, a NUL that is thrown away), made from dcb_ whenever it changes.
  bool special_[256] = {};
  // 1 + the highest special byte when all are below 128 (0 for none): groups
  // of eight bytes with none below it are passed over whole.
  unsigned specialsBelow_ = 0;
  bool specialsHigh_ = false;  // one special byte is 128 or more
  Ring rx_, tx_;
  std::string immediate_;  // our XON/XOFF and TransmitCommChar, ahead of tx_
  ErrorMarkDecoder marks_;
  int watch_ = 0;
  unsigned events_ = 0;  // what the watch waits for now
  int error_ = 0;
  bool held_ = false;      // the peer's XOFF (or SETXOFF) holds tx_
  bool xoffSent_ = false;  // our XOFF is in force (or, on a pty, we stopped reading)
  bool inBreak_ = false;   // the line is in the break state: nothing is sent
  bool gone_ = false;
  bool kernelMayHoldOutput_ = false;  // written to since the kernel last held none

  Opener opener_;
  bool reconnect_ = false;
  HWND notifyWindow_ = nullptr;
  std::string lostPath_;   // the device that went away ("" for other targets)
  struct stat lostNode_ {};  // what its name led to then (lstat, then stat)
  struct stat lostLink_ {};
  std::string waitPath_;   // the device waited for, while waiting
  std::unique_ptr<DirWatch> waiter_;
  int retryTimer_ = 0;
  int retriesLeft_ = 0;
};

}  // namespace plat::comm
