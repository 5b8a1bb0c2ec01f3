// The serial devices a port chooser offers, and the watch that tells it
// when adapters come and go.
#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comm/dirwatch.h"
#include "comm/lockfile.h"
#include "plat/comm.h"
#include "plat/user.h"

namespace plat::comm {
namespace {

std::string deviceDir() {
  const char* dir = getenv("TARVEK_DEVDIR");
  return dir && *dir ? dir : "/dev";
}

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool isCharDevice(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A ttyS name exists for every possible UART; only those with one behind
// them are worth offering. sysfs tells without opening the device (which
// needs the right group); the ioctl is asked when sysfs has no answer.
bool hasUart(const std::string& path, const std::string& name) {
  std::ifstream sys("/sys/class/tty/" + name + "/type");
  int type = -1;
  if (path.rfind("/dev/", 0) == 0 && (sys >> type)) return type != PORT_UNKNOWN;
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  serial_struct info {};
  bool real = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
  ::close(fd);
  return real;
}

// "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0" -> "FTDI FT232R USB UART A50285BI".
std::string readableId(std::string name) {
  for (const char* bus : {"usb-", "pci-", "platform-"})
    if (startsWith(name, bus)) name = name.substr(std::string(bus).size());
  size_t tail = name.rfind("-if");
  if (tail != std::string::npos && tail > 0) name = name.substr(0, tail);
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

// The device a link leads to, below /dev: "ttyUSB0".
std::string kernelName(const std::string& link) {
  std::string path = link;
  if (char* real = ::realpath(link.c_str(), nullptr)) {
    path = real;
    ::free(real);
  }
  return path.rfind("/dev/", 0) == 0 ? path.substr(5) : path.substr(path.find_last_of('/') + 1);
}

void add(std::vector<COMMDEVICE>& list, const std::string& path, const std::string& label) {
  COMMDEVICE d{};
  std::snprintf(d.path, sizeof d.path, "%s", path.c_str());
  std::snprintf(d.label, sizeof d.label, "%s", label.c_str());
  std::snprintf(d.holder, sizeof d.holder, "%s", holderText(path).c_str());
  list.push_back(d);
}

std::vector<COMMDEVICE> findDevices() {
  std::vector<COMMDEVICE> list;
  std::string dev = deviceDir();
  std::string byId = dev + "/serial/by-id";
  for (const std::string& name : namesIn(byId))
    if (isCharDevice(byId + "/" + name)) add(list, byId + "/" + name, readableId(name) + " (" + kernelName(byId + "/" + name) + ")");
  const std::vector<std::string> names = namesIn(dev);
  for (const char* kind : {"ttyUSB", "ttyACM", "ttyS"})
    for (const std::string& name : names) {
      std::string path = dev + "/" + name;
      if (!startsWith(name, kind) || !isCharDevice(path)) continue;
      if (std::string(kind) == "ttyS" && !hasUart(path, name)) continue;
      add(list, path, name);
    }
  return list;
}

// The open chooser's watch: the device directory and the by-id one.
struct DeviceWatch {
  HWND hwnd;
  UINT message;
  std::unique_ptr<DirWatch> dev, byId;
};
std::unique_ptr<DeviceWatch>& deviceWatch() {
  static auto* w = new std::unique_ptr<DeviceWatch>;
  return *w;
}

}  // namespace
}  // namespace plat::comm

int EnumCommDevices(COMMDEVICE* list, int max) {
  std::vector<COMMDEVICE> found = plat::comm::findDevices();
  for (size_t i = 0; list && i < found.size() && static_cast<int>(i) < max; ++i) list[i] = found[i];
  return static_cast<int>(found.size());
}

void WatchCommDevices(HWND hwnd, UINT message) {
  using namespace plat::comm;
  auto& watch = deviceWatch();
  watch.reset();
  if (!hwnd) return;
  watch = std::make_unique<DeviceWatch>();
  watch->hwnd = hwnd;
  watch->message = message;
  auto tell = [w = watch.get()] { PostMessage(w->hwnd, w->message, 0, 0); };
  std::string dev = deviceDir();
  watch->dev = std::make_unique<DirWatch>(dev, tell);
  watch->byId = std::make_unique<DirWatch>(dev + "/serial/by-id", tell);
}
