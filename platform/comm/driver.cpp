#include "comm/driver.h"

#include <errno.h>

#include <algorithm>
#include <cstring>

#include "core/eventloop.h"
#include "plat/user.h"

namespace plat::comm {

// ---- Ring --------------------------------------------------------------

// Where the byte `offset` places after the oldest one lives (offset below
// the capacity).
size_t Ring::at(size_t offset) const {
  size_t i = head_ + offset;
  return i < buf_.size() ? i : i - buf_.size();
}

bool Ring::push(uint8_t b) {
  if (count_ == buf_.size()) return false;
  buf_[at(count_)] = b;
  ++count_;
  return true;
}

// Whole pieces at a time: at most two copies, either side of the wrap.
size_t Ring::pushSome(const uint8_t* p, size_t n) {
  n = std::min(n, room());
  size_t tail = at(count_);
  size_t first = std::min(n, buf_.size() - tail);
  std::memcpy(buf_.data() + tail, p, first);
  std::memcpy(buf_.data(), p + first, n - first);
  count_ += n;
  return n;
}

size_t Ring::pop(uint8_t* p, size_t n) {
  n = std::min(n, count_);
  size_t first = std::min(n, buf_.size() - head_);
  std::memcpy(p, buf_.data() + head_, first);
  std::memcpy(p + first, buf_.data(), n - first);
  drop(n);
  return n;
}

const uint8_t* Ring::front(size_t& len) const {
  len = std::min(count_, buf_.size() - head_);
  return buf_.data() + head_;
}

void Ring::drop(size_t n) {
  n = std::min(n, count_);
  count_ -= n;
  head_ = count_ == 0 ? 0 : at(n);
}

// ---- ErrorMarkDecoder ----------------------------------------------------

ErrorMarkDecoder::Result ErrorMarkDecoder::feed(uint8_t in, uint8_t& out) {
  switch (state_) {
    case 1:
      if (in == 0x00) {
        state_ = 2;
        return None;
      }
      state_ = 0;
      out = in;  // 0xFF 0xFF, or a stray mark: keep the byte
      return Byte;
    case 2:
      state_ = 0;
      out = in;
      return in == 0x00 ? Break : BadByte;
    default:
      if (in == 0xFF) {
        state_ = 1;
        return None;
      }
      out = in;
      return Byte;
  }
}

// ---- Notices -------------------------------------------------------------

namespace {
NoticeSink noticeSink = nullptr;
}

void setNoticeSink(NoticeSink sink) { noticeSink = sink; }

void postNotice(const std::string& caption, const std::string& text) {
  if (noticeSink)
    noticeSink(caption, text);
  else
    plat::loop::postUserNotice(caption, text);
}

// ---- Port ----------------------------------------------------------------

namespace {

// Bytes our own flow control and TransmitCommChar may keep waiting.
constexpr size_t kImmediateMax = 16;

// A device that is back but refuses to open is tried again this often, so
// many times (five seconds).
constexpr int kReturnRetryMs = 250;
constexpr int kReturnRetries = 20;

DCB defaultState(int cid, UINT inQueue) {
  DCB d{};
  d.Id = static_cast<BYTE>(cid);
  d.BaudRate = 9600;
  d.ByteSize = 8;
  d.Parity = NOPARITY;
  d.StopBits = ONESTOPBIT;
  d.fBinary = 1;
  d.XonChar = 17;
  d.XoffChar = 19;
  d.XonLim = inQueue / 4;
  d.XoffLim = inQueue / 4;
  d.PeChar = '?';
  d.EofChar = 26;
  return d;
}

bool wouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }

}  // namespace

Port::Port(int cid, std::string name, std::unique_ptr<Target> target, UINT inQueue, UINT outQueue)
    : cid_(cid), name_(std::move(name)), target_(std::move(target)), rx_(inQueue), tx_(outQueue) {
  dcb_ = defaultState(cid, inQueue);
  target_->initialState(dcb_);
  applyFraming(target_->program(dcb_));
  noteSpecials();
  watch_ = plat::loop::addWatch(target_->fd(), plat::loop::Readable,
                                [this](unsigned events) { service(events); });
  events_ = plat::loop::Readable;
}

Port::~Port() {
  waiter_.reset();
  if (retryTimer_) plat::loop::cancelTimer(retryTimer_);
  if (watch_) plat::loop::removeWatch(watch_);
  watch_ = 0;
  if (gone_) return;
  if (inBreak_) {
    target_->setBreak(false);  // never leave the line in the break state
    return;
  }
  // A last try for what is queued; it never waits and reports nothing.
  size_t done = 0;
  if (writeFrom(reinterpret_cast<const uint8_t*>(immediate_.data()), immediate_.size(), done) > 0 &&
      !held_) {
    size_t len;
    const uint8_t* p = tx_.front(len);
    done = 0;
    if (writeFrom(p, len, done) > 0) {
      tx_.drop(done);
      p = tx_.front(len);
      done = 0;
      writeFrom(p, len, done);
    }
  }
}

int Port::getState(DCB* dcb) const {
  if (!dcb) return IE_DEFAULT;
  *dcb = dcb_;
  return 0;
}

int Port::setState(const DCB& dcb) {
  if (!isSupportedBaud(dcb.BaudRate)) return IE_BAUDRATE;
  if (dcb.ByteSize < 5 || dcb.ByteSize > 8) return IE_BYTESIZE;
  if (dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS) return IE_DEFAULT;
  DCB old = dcb_;
  dcb_ = dcb;
  dcb_.Id = static_cast<BYTE>(cid_);
  if (!gone_) {
    bool marked = target_->marksErrors();
    int framed = target_->program(dcb_);
    if (framed < 0) {
      // Not applied: the line keeps what it had, and the caller is told.
      dcb_ = old;
      applyFraming(target_->program(dcb_));
      return framed;
    }
    applyFraming(framed);
    if (marked != target_->marksErrors()) marks_.reset();
  }
  noteSpecials();
  if (gone_) return 0;
  // Switching a kind of flow control off must not leave either side stuck.
  if (old.fInX && !dcb_.fInX && xoffSent_) releaseInput();
  if (old.fOutX && !dcb_.fOutX) held_ = false;
  checkXoff();
  checkXon();
  pushOutput();
  return 0;
}

void Port::applyFraming(int framed) {
  if (framed == Target::kDriverFrames)
    framing_.set(dcb_.ByteSize, dcb_.Parity);
  else
    framing_.set(8, NOPARITY);
}

int Port::read(void* buf, int size) {
  if (!buf || size <= 0) return 0;
  size_t n = rx_.pop(static_cast<uint8_t*>(buf), static_cast<size_t>(size));
  if (n > 0) {
    plat::loop::noteActivity();
    checkXon();
    pushOutput();  // sends the XON if one is due; re-enables reading
    // The reader emptied the queue: what the line holds already comes in
    // now, not one pass of the event loop later (a stream would otherwise
    // cost a pass for every queueful).
    if (rx_.empty() && !gone_ && (events_ & plat::loop::Readable)) pullInput();
  }
  int got = static_cast<int>(n);
  return error_ ? -got : got;
}

// Bytes that do not fit are refused (the count says how many were taken);
// after the target went away, writes are discarded as if they were sent.
int Port::write(const void* buf, int size) {
  if (!buf || size <= 0) return 0;
  if (gone_) return size;
  size_t n = queueOutput(static_cast<const uint8_t*>(buf), static_cast<size_t>(size));
  if (n > 0) {
    plat::loop::noteActivity();
    pushOutput();
  }
  return static_cast<int>(n);
}

// Into the transmit queue as the line carries them.
size_t Port::queueOutput(const uint8_t* p, size_t n) {
  if (framing_.identity()) return tx_.pushSome(p, n);
  size_t done = 0;
  while (done < n) {
    uint8_t framed[256];
    size_t len = std::min(n - done, sizeof framed);
    for (size_t i = 0; i < len; ++i) framed[i] = framing_.out(p[done + i]);
    size_t took = tx_.pushSome(framed, len);
    done += took;
    if (took < len) break;
  }
  return done;
}

// Ahead of the transmit queue: our XON and XOFF, TransmitCommChar.
void Port::sendAhead(char ch) { immediate_ += static_cast<char>(framing_.out(static_cast<uint8_t>(ch))); }

// Only our own writes fill the kernel's output queue: once it was seen
// empty it stays so until the next write, and is not asked again (a
// program asks with every poll of its input).
unsigned Port::kernelOutput() {
  if (gone_ || !kernelMayHoldOutput_) return 0;
  unsigned n = target_->pendingOutput();
  kernelMayHoldOutput_ = n > 0;
  return n;
}

int Port::takeError(COMSTAT* stat) {
  if (stat) {
    stat->status = static_cast<BYTE>((held_ ? CSTF_XOFFHOLD : 0) | (xoffSent_ ? CSTF_XOFFSENT : 0));
    stat->cbInQue = static_cast<UINT>(rx_.size());
    stat->cbOutQue = static_cast<UINT>(tx_.size() + immediate_.size()) + kernelOutput();
  }
  int e = error_;
  error_ = 0;
  return e;
}

int Port::flush(int queue) {
  if (queue == 0) {
    tx_.clear();
    if (!gone_) target_->discard(0);
  } else if (queue == 1) {
    rx_.clear();
    marks_.reset();
    if (!gone_) target_->discard(1);
    checkXon();
  } else {
    return -1;
  }
  pushOutput();
  return 0;
}

int Port::escape(int func) {
  switch (func) {
    case SETXOFF:
      held_ = true;
      break;
    case SETXON:
      held_ = false;
      break;
    case SETRTS:
    case CLRRTS:
    case SETDTR:
    case CLRDTR:
      if (!gone_) target_->modemLine(func);
      break;
    case RESETDEV:
      break;
    default:
      return -1;
  }
  pushOutput();
  return 0;
}

// The byte goes out ahead of the transmit queue, also while the peer's XOFF
// holds the queue (as our own XON and XOFF do), but not during a break.
int Port::transmit(char ch) {
  if (gone_) return 0;
  // Where the kernel holds the peer while we do not read, our XON and XOFF
  // act on our reading: as bytes they would only be typed into the host.
  if (dcb_.fInX && target_->holdsPeerWhenUnread() && (ch == dcb_.XonChar || ch == dcb_.XoffChar)) {
    if (ch == dcb_.XonChar && xoffSent_) releaseInput();
    if (ch == dcb_.XoffChar) xoffSent_ = true;
    updateWatch();
    return 0;
  }
  if (immediate_.size() >= kImmediateMax) return -1;
  sendAhead(ch);
  pushOutput();
  return 0;
}

int Port::setBreak(bool on) {
  inBreak_ = on;
  if (!gone_) target_->setBreak(on);
  pushOutput();
  return 0;
}

void Port::setWindowSize(int rows, int cols) {
  if (!gone_) target_->setWindowSize(rows, cols);
}

void Port::setEraseChar(char erase) {
  if (!gone_) target_->setEraseChar(erase);
}

void Port::service(unsigned events) {
  if (events & plat::loop::Readable) pullInput();
  if (!gone_) pushOutput();
}

void Port::pullInput() {
  size_t room = rx_.room();
  if (room == 0 || holdingByNotReading()) return;
  uint8_t buf[4096];
  size_t want = std::min(room, sizeof buf);
  bool behind = rx_.size() >= xoffPoint();
  ssize_t r = target_->readSome(buf, want);
  if (r > 0) {
    receive(buf, static_cast<size_t>(r));
    plat::loop::noteActivity();
    // A burst that only crosses the Xoff point is the program's to read.
    // Where holding back costs the far end nothing (it is not told, the
    // kernel just stops taking its output), it holds at the point itself.
    if (behind || static_cast<size_t>(r) == want || rx_.room() == 0 || target_->holdsPeerWhenUnread())
      checkXoff();
  } else if (r == 0 || !wouldBlock(errno)) {
    lost();  // end of file, EIO from a pty whose host ended, a reset connection
  }
}

void Port::noteSpecials() {
  std::fill(std::begin(special_), std::end(special_), false);
  if (dcb_.fOutX) {
    special_[static_cast<uint8_t>(dcb_.XoffChar)] = true;
    special_[static_cast<uint8_t>(dcb_.XonChar)] = true;
  }
  if (dcb_.fNull) special_[0] = true;
  specialsBelow_ = 0;
  specialsHigh_ = false;
  for (int b = 0; b < 256; ++b)
    if (special_[b]) {
      if (b >= 128) specialsHigh_ = true;
      else specialsBelow_ = static_cast<unsigned>(b) + 1;
    }
}

// Where the run of bytes from `at` on that are not special ends: groups of
// eight with no byte below the highest special one are passed over whole.
size_t Port::plainRun(const uint8_t* p, size_t at, size_t n) const {
  if (!specialsHigh_) {
    if (specialsBelow_ == 0) return n;
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = kOnes * 0x80;
    const uint64_t below = kOnes * specialsBelow_;
    for (; at + 8 <= n; at += 8) {
      uint64_t w;
      std::memcpy(&w, p + at, 8);
      if (!((w - below) & ~w & kHigh)) continue;  // no byte below specialsBelow_
      for (size_t i = at; i < at + 8; ++i)
        if (special_[p[i]]) return i;
    }
  }
  while (at < n && !special_[p[at]]) ++at;
  return at;
}

void Port::receive(const uint8_t* p, size_t n) {
  bool marked = target_->marksErrors();
  if (!marked && framing_.identity()) {
    // Runs of plain bytes go into the queue whole.
    size_t i = 0;
    while (i < n) {
      size_t run = plainRun(p, i, n);
      if (rx_.pushSome(p + i, run - i) < run - i) error_ |= CE_RXOVER;
      if (run < n) deliver(p[run]);
      i = run + 1;
    }
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = p[i];
    ErrorMarkDecoder::Result kind = marked ? marks_.feed(p[i], b) : ErrorMarkDecoder::Byte;
    bool bad = false;
    switch (kind) {
      case ErrorMarkDecoder::None:
        break;
      case ErrorMarkDecoder::Byte:
        b = framing_.in(b, bad);
        if (bad && dcb_.fParity)
          badByte(b);
        else
          deliver(b);
        break;
      case ErrorMarkDecoder::BadByte:
        badByte(framing_.in(b, bad));
        break;
      case ErrorMarkDecoder::Break:
        error_ |= CE_BREAK;
        break;
    }
  }
}

// A byte received with a parity error: reported, and replaced when asked.
void Port::badByte(uint8_t b) {
  error_ |= CE_RXPARITY;
  if (dcb_.fPeChar) b = static_cast<uint8_t>(dcb_.PeChar);
  if (!(b == 0 && dcb_.fNull) && !rx_.push(b)) error_ |= CE_RXOVER;
}

void Port::deliver(uint8_t b) {
  if (dcb_.fOutX) {
    if (b == static_cast<uint8_t>(dcb_.XoffChar)) {
      held_ = true;
      return;
    }
    if (b == static_cast<uint8_t>(dcb_.XonChar)) {
      held_ = false;
      return;
    }
  }
  if (b == 0 && dcb_.fNull) return;
  if (!rx_.push(b)) error_ |= CE_RXOVER;
}

// The queue size at which XOFF is due: XoffLim is the room left then.
size_t Port::xoffPoint() const {
  size_t cap = rx_.capacity();
  return cap > dcb_.XoffLim ? cap - dcb_.XoffLim : 1;
}

void Port::checkXoff() {
  if (dcb_.fInX && !xoffSent_ && rx_.size() >= xoffPoint()) {
    xoffSent_ = true;
    if (!target_->holdsPeerWhenUnread()) sendAhead(dcb_.XoffChar);
  }
}

void Port::checkXon() {
  if (xoffSent_ && rx_.size() <= dcb_.XonLim) releaseInput();
}

// Our XOFF is no longer in force: XON, or on a target that the kernel holds
// back while we do not read, reading again (updateWatch).
bool Port::holdingByNotReading() const { return xoffSent_ && target_->holdsPeerWhenUnread(); }

void Port::releaseInput() {
  xoffSent_ = false;
  if (!target_->holdsPeerWhenUnread()) sendAhead(dcb_.XonChar);
}

// Writes what may be written now without waiting; the rest waits for the
// write watch.
void Port::pushOutput() {
  if (gone_) return;
  bool moved = false;
  int st = 1;
  if (!inBreak_) {
    size_t done = 0;
    st = writeFrom(reinterpret_cast<const uint8_t*>(immediate_.data()), immediate_.size(), done);
    immediate_.erase(0, done);
    moved = done > 0;
    while (st > 0 && immediate_.empty() && !held_ && !tx_.empty()) {
      size_t len;
      const uint8_t* p = tx_.front(len);
      done = 0;
      st = writeFrom(p, len, done);
      tx_.drop(done);
      moved = moved || done > 0;
    }
  }
  if (moved) plat::loop::noteActivity();
  if (st < 0) {
    lost();
    return;
  }
  updateWatch();
}

// 1: all written; 0: the target takes no more now; -1: the target is gone.
int Port::writeFrom(const uint8_t* p, size_t len, size_t& done) {
  while (done < len) {
    ssize_t w = target_->writeSome(p + done, len - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
      kernelMayHoldOutput_ = true;
    } else if (w < 0 && wouldBlock(errno)) {
      return 0;
    } else {
      return -1;
    }
  }
  return 1;
}

void Port::updateWatch() {
  if (gone_ || !watch_) return;
  bool sendable = !inBreak_ && (!immediate_.empty() || (!held_ && !tx_.empty()));
  unsigned events = (rx_.room() > 0 && !holdingByNotReading() ? plat::loop::Readable : 0u) |
                    (sendable ? plat::loop::Writable : 0u);
  if (events == events_) return;
  events_ = events;
  plat::loop::setWatchEvents(watch_, events);
}

// The target went away: stop watching it (a dead descriptor would wake the
// loop without end), report it once, keep what was received readable. A
// device is let go at once (its lock too), and waited for when asked.
void Port::lost() {
  if (gone_) return;
  std::string text = name_ + ": " + target_->goneText();
  lostPath_ = target_->devicePath();
  if (!lostPath_.empty()) {
    ::lstat(lostPath_.c_str(), &lostLink_);
    ::stat(lostPath_.c_str(), &lostNode_);
  }
  letGo();
  error_ |= CE_IOE;
  bool wait = reconnect_ && !lostPath_.empty() && opener_;
  notify(CN_LOST | (wait ? CN_WAITING : 0u));
  postNotice("Tarvek", text);
  if (wait) startWaiting();  // last: the device may be back at once
}

// Stops using the target: no watch, nothing queued to send, the
// descriptor closed; a device is dropped whole (its lock too).
void Port::letGo() {
  if (watch_) {
    plat::loop::removeWatch(watch_);
    watch_ = 0;
  }
  gone_ = true;
  tx_.clear();
  immediate_.clear();
  xoffSent_ = false;
  held_ = false;
  if (target_) {
    target_->release();
    if (!target_->devicePath().empty()) target_.reset();
  }
  plat::loop::noteActivity();
}

void Port::notify(unsigned code) {
  if (notifyWindow_) PostMessage(notifyWindow_, WM_COMMNOTIFY, static_cast<WPARAM>(cid_), code);
}

// Takes a freshly opened target in place of the old one, with the same
// control block; what was received before stays in the queue.
void Port::attach(std::unique_ptr<Target> target) {
  stopWaiting();
  if (watch_) plat::loop::removeWatch(watch_);
  watch_ = 0;
  target_ = std::move(target);
  gone_ = false;
  lostPath_.clear();
  marks_.reset();
  kernelMayHoldOutput_ = false;
  applyFraming(target_->program(dcb_));
  if (inBreak_) target_->setBreak(true);
  events_ = plat::loop::Readable;
  watch_ = plat::loop::addWatch(target_->fd(), plat::loop::Readable,
                                [this](unsigned events) { service(events); });
  plat::loop::noteActivity();
  notify(CN_RETURNED);
}

int Port::reopen() {
  if (!opener_) return IE_BADID;
  if (gone_) target_.reset();
  int err = IE_NOPEN;
  std::unique_ptr<Target> fresh = opener_(err);
  if (!fresh && err == IE_OPEN && !gone_) {
    // Most likely the same device, held by this very port: let it go first.
    lostPath_ = target_->devicePath();
    lostLink_ = lostNode_ = {};
    letGo();
    target_.reset();
    fresh = opener_(err);
    if (!fresh) {
      bool wait = reconnect_ && !lostPath_.empty();
      notify(CN_LOST | (wait ? CN_WAITING : 0u));
      if (wait) startWaiting();
      return err;
    }
  }
  if (!fresh) return err;
  attach(std::move(fresh));
  return 0;
}

void Port::setReconnect(bool on) {
  reconnect_ = on;
  if (!on)
    stopWaiting();
  else if (gone_)
    startWaiting();
  if (gone_) notify(CN_LOST | (waiter_ ? CN_WAITING : 0u));
}

void Port::startWaiting() {
  if (waiter_ || lostPath_.empty() || !opener_) return;
  waitPath_ = lostPath_;
  waiter_ = std::make_unique<DirWatch>(directoryOf(waitPath_), [this] { checkReturn(); });
  checkReturn();  // back already, before the loss was noticed?
}

// The watch may be the one whose callback runs now: it goes once the loop
// is back.
void Port::stopWaiting() {
  if (DirWatch* w = waiter_.release()) plat::loop::addTimer(0, [w] { delete w; });
  if (retryTimer_) plat::loop::cancelTimer(retryTimer_);
  retryTimer_ = 0;
  waitPath_.clear();
}

bool Port::sameDeviceAsLost() const {
  struct stat link {}, node {};
  if (::lstat(waitPath_.c_str(), &link) != 0) return true;  // nothing there yet
  if (::stat(waitPath_.c_str(), &node) != 0) return true;   // a link to nothing
  return link.st_ino == lostLink_.st_ino && link.st_ctim.tv_sec == lostLink_.st_ctim.tv_sec &&
         link.st_ctim.tv_nsec == lostLink_.st_ctim.tv_nsec && node.st_rdev == lostNode_.st_rdev &&
         node.st_ino == lostNode_.st_ino && node.st_ctim.tv_sec == lostNode_.st_ctim.tv_sec &&
         node.st_ctim.tv_nsec == lostNode_.st_ctim.tv_nsec;
}

// Something changed in the device's directory: is it back, and can it be
// opened? A failed try stays silent. A device that has just appeared may
// refuse for a moment (its permissions are set after it appears), so a
// name that is there is tried again a few times a second for a while;
// without a name nothing runs until the next change.
void Port::checkReturn() {
  if (tryReturn() || retryTimer_ || sameDeviceAsLost()) return;
  retriesLeft_ = kReturnRetries;
  scheduleRetry();
}

void Port::scheduleRetry() {
  retryTimer_ = plat::loop::addTimer(kReturnRetryMs, [this] {
    retryTimer_ = 0;
    if (waiter_ && --retriesLeft_ >= 0 && !tryReturn() && !sameDeviceAsLost()) scheduleRetry();
  });
}

// Opens the device waited for, unless its name is missing or still leads
// to the device that went away. TRUE when it is open again (the wait, and
// the watch whose callback may run now, end).
bool Port::tryReturn() {
  if (!gone_ || sameDeviceAsLost()) return false;
  int err = IE_NOPEN;
  std::unique_ptr<Target> fresh = opener_(err);
  if (!fresh) return false;
  attach(std::move(fresh));
  return true;
}

}  // namespace plat::comm
