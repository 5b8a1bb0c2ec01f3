// The communications functions: the port table, the mapping of port names to
// targets through WIN.INI, and the calls handed to each port's driver.
#include <strings.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "comm/driver.h"
#include "comm/target.h"
#include "comm/words.h"
#include "plat/comm.h"
#include "plat/kernel.h"

namespace plat::comm {
namespace {

constexpr int kPorts = 9;  // COM1 .. COM9

// The largest queue a 16-bit driver could have been asked for.
constexpr UINT kMaxQueue = 65535;

// Outlives the port it holds: CloseComm resets only `port`, so the window size, erase character
// and target last from one open to the next and can be set before the first.
struct Slot {
  std::unique_ptr<Port> port;
  int rows = 24, cols = 80;  // window size given to the next pty host
  char erase = 0x7F;         // erase character given to the next pty host
  std::string runTarget;     // SetCommTarget's, in place of the [ports] value
};

// One text for all ports, about the latest open attempt; a port's own silent retries clear it too.
std::string& openFailure() {
  static auto* text = new std::string;
  return *text;
}

// Never destroyed: at exit the ports stay open and the kernel ends them.
std::array<Slot, kPorts>& slots() {
  static auto* s = new std::array<Slot, kPorts>;
  return *s;
}

Port* portOf(int cid) {
  if (cid < 0 || cid >= kPorts) return nullptr;
  return slots()[static_cast<size_t>(cid)].port.get();
}

// "COM1".."COM9" (any case, an optional trailing colon) -> 0..8; else -1.
int indexOfName(LPCSTR name) {
  if (!name || strncasecmp(name, "COM", 3) != 0) return -1;
  char d = name[3];
  if (d < '1' || d > '9') return -1;
  // The digit must end the name: "com2:" gives 1, while "COM10" fails on its '0'. name[5] is read
  // only after a colon, so a short string is not overrun.
  if (name[4] != '\0' && !(name[4] == ':' && name[5] == '\0')) return -1;
  return d - '1';
}

bool hasPrefix(const std::string& s, const char* prefix, size_t len) {
  return s.size() >= len && strncasecmp(s.c_str(), prefix, len) == 0;
}

// tcp:HOST:PORT, HOST possibly a bracketed IPv6 address.
std::unique_ptr<Target> openTcpSpec(const std::string& rest, int& err) {
  // The last colon splits off the port, so an IPv6 host keeps its own: "[::1]:23" gives port "23"
  // and host "[::1]", which loses its brackets below.
  size_t colon = rest.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) {
    err = IE_BADID;
    return nullptr;
  }
  std::string host = rest.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return openTcp(host, rest.substr(colon + 1), err);
}

// A [ports] value: pty:COMMAND..., tcp:HOST:PORT, or a device path (a bare
// name such as ttyUSB0 is taken below /dev).
std::unique_ptr<Target> openSpec(const std::string& spec, const Slot& slot, int& err) {
  if (hasPrefix(spec, "pty:", 4)) {
    std::vector<std::string> words;
    if (!splitWords(spec.substr(4), words) || words.empty()) {
      err = IE_BADID;
      return nullptr;
    }
    return openPty(words, slot.rows, slot.cols, slot.erase, err);
  }
  if (hasPrefix(spec, "tcp:", 4)) return openTcpSpec(spec.substr(4), err);
  if (spec.empty()) {
    err = IE_BADID;
    return nullptr;
  }
  return openTty(spec[0] == '/' ? spec : "/dev/" + spec, err);
}

// What port `index` opens now: the run's target, its [ports] value, or
// /dev/ttyS(index).
std::string targetOf(int index) {
  // Looked up afresh at each call, so a SetCommTarget made while the port is open counts from its
  // next reopen. Index 0 asks for COM1 and falls back to /dev/ttyS0.
  const Slot& slot = slots()[static_cast<size_t>(index)];
  if (!slot.runTarget.empty()) return slot.runTarget;
  std::string name = "COM" + std::to_string(index + 1);
  std::string fallback = "/dev/ttyS" + std::to_string(index);
  char spec[4096];
  GetProfileString("ports", name.c_str(), fallback.c_str(), spec, sizeof spec);
  return spec;
}

std::unique_ptr<Target> openSlot(int index, int& err) {
  openFailure().clear();
  return openSpec(targetOf(index), slots()[static_cast<size_t>(index)], err);
}

// Returns the full length of the text, not what was copied, so a result of `size` or more means it
// was cut: 7 characters into a buffer of 4 leave 3 and the terminator, and return 7.
int copyOut(const std::string& text, LPSTR buf, int size) {
  if (!buf || size <= 0) return static_cast<int>(text.size());
  std::snprintf(buf, static_cast<size_t>(size), "%s", text.c_str());
  return static_cast<int>(text.size());
}

}  // namespace

void noteOpenFailure(const std::string& text) { openFailure() = text; }

}  // namespace plat::comm

using plat::comm::Port;
using plat::comm::portOf;

int OpenComm(LPCSTR portName, UINT inQueue, UINT outQueue) {
  using namespace plat::comm;
  // openSlot clears this again, but the refusals before it would otherwise leave the reason of an
  // older attempt standing.
  openFailure().clear();
  int index = indexOfName(portName);
  if (index < 0) return IE_BADID;
  Slot& slot = slots()[static_cast<size_t>(index)];
  if (slot.port) return IE_OPEN;
  if (inQueue == 0 || outQueue == 0 || inQueue > kMaxQueue || outQueue > kMaxQueue) return IE_MEMORY;
  std::string name = "COM" + std::to_string(index + 1);
  int err = IE_NOPEN;
  std::unique_ptr<Target> target = openSlot(index, err);
  if (!target) return err;
  slot.port = std::make_unique<Port>(index, name, std::move(target), inQueue, outQueue);
  // Captures the index, not the target, so a reopen or the return of a lost device follows the
  // slot's settings of that moment.
  slot.port->setOpener([index](int& e) { return openSlot(index, e); });
  return index;
}

int CloseComm(int cid) {
  if (!portOf(cid)) return -1;
  plat::comm::slots()[static_cast<size_t>(cid)].port.reset();
  return 0;
}

int GetCommState(int cid, DCB* dcb) {
  Port* p = portOf(cid);
  return p ? p->getState(dcb) : IE_BADID;
}

// No handle is passed: the block's Id picks the port, so one left at zero reaches COM1.
int SetCommState(const DCB* dcb) {
  if (!dcb) return IE_DEFAULT;
  Port* p = portOf(dcb->Id);
  return p ? p->setState(*dcb) : IE_BADID;
}

// Reading the error also clears it. With no port open the status is zeroed, so the caller sees no
// stale counts.
int GetCommError(int cid, COMSTAT* stat) {
  Port* p = portOf(cid);
  if (!p) {
    if (stat) *stat = COMSTAT{};
    return CE_MODE;
  }
  return p->takeError(stat);
}

// The count comes back negative while an error is pending: 5 bytes read after a parity error give
// -5, until GetCommError clears it.
int ReadComm(int cid, void* buf, int size) {
  Port* p = portOf(cid);
  return p ? p->read(buf, size) : -1;
}

// Takes fewer bytes than `size` when the transmit queue fills; the caller has to offer the rest
// again.
int WriteComm(int cid, const void* buf, int size) {
  Port* p = portOf(cid);
  return p ? p->write(buf, size) : -1;
}

int FlushComm(int cid, int queue) {
  Port* p = portOf(cid);
  return p ? p->flush(queue) : -1;
}

int EscapeCommFunction(int cid, int func) {
  Port* p = portOf(cid);
  return p ? p->escape(func) : -1;
}

int TransmitCommChar(int cid, char ch) {
  Port* p = portOf(cid);
  return p ? p->transmit(ch) : -1;
}

int SetCommBreak(int cid) {
  Port* p = portOf(cid);
  return p ? p->setBreak(true) : -1;
}

int ClearCommBreak(int cid) {
  Port* p = portOf(cid);
  return p ? p->setBreak(false) : -1;
}

void SetCommTerminalType(LPCSTR term) { plat::comm::setPtyTerminalType(term ? term : ""); }

void SetCommWindowSize(int cid, int rows, int cols) {
  if (cid < 0 || cid >= plat::comm::kPorts || rows <= 0 || cols <= 0) return;
  // A pty's window size has 16-bit fields; uncapped, 70000 rows would wrap to 4464.
  rows = rows > 0xFFFF ? 0xFFFF : rows;
  cols = cols > 0xFFFF ? 0xFFFF : cols;
  auto& slot = plat::comm::slots()[static_cast<size_t>(cid)];
  slot.rows = rows;
  slot.cols = cols;
  if (slot.port) slot.port->setWindowSize(rows, cols);
}

void SetCommEraseChar(int cid, char erase) {
  if (cid < 0 || cid >= plat::comm::kPorts) return;
  auto& slot = plat::comm::slots()[static_cast<size_t>(cid)];
  slot.erase = erase;
  if (slot.port) slot.port->setEraseChar(erase);
}

// A null or empty target drops the override, and the [ports] value counts again. An open port
// keeps its target until it is reopened.
void SetCommTarget(LPCSTR portName, LPCSTR target) {
  int index = plat::comm::indexOfName(portName);
  if (index >= 0) plat::comm::slots()[static_cast<size_t>(index)].runTarget = target ? target : "";
}

// Tells what the next open would use, which can differ from what an open port runs on.
int GetCommTarget(LPCSTR portName, LPSTR buf, int size) {
  int index = plat::comm::indexOfName(portName);
  if (index < 0) return plat::comm::copyOut("", buf, size);
  return plat::comm::copyOut(plat::comm::targetOf(index), buf, size);
}

int GetCommOpenFailure(LPSTR buf, int size) { return plat::comm::copyOut(plat::comm::openFailure(), buf, size); }

// A live target stays in use until the new one is open, unless that open fails with IE_OPEN: then
// the port lets go of its own device and tries once more.
int ReopenComm(int cid) {
  Port* p = portOf(cid);
  return p ? p->reopen() : IE_BADID;
}

// Switched on for a port whose device is already lost, it starts the wait at once.
int SetCommReconnect(int cid, BOOL on) {
  Port* p = portOf(cid);
  if (!p) return IE_BADID;
  p->setReconnect(on != 0);
  return 0;
}

int SetCommNotifyWindow(int cid, HWND hwnd) {
  Port* p = portOf(cid);
  if (!p) return IE_BADID;
  p->setNotifyWindow(hwnd);
  return 0;
}

int GetCommWaitingDevice(int cid, LPSTR buf, int size) {
  Port* p = portOf(cid);
  return plat::comm::copyOut(p ? p->waitingFor() : std::string(), buf, size);
}
