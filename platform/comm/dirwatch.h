// Watching a directory for names that come and go (a serial adapter plugged
// in or out), through inotify and the event loop: no wake-ups while nothing
// changes. A directory that does not exist yet (/dev/serial/by-id before the
// first adapter) is watched through its nearest existing parent until it
// appears; one that goes away is followed the same way.
#pragma once

#include <functional>
#include <string>

namespace plat::comm {

class DirWatch {
 public:
  // `onChange` runs from the event loop after names in `dir` were created,
  // removed, renamed or changed their attributes (and when `dir` itself
  // appears or goes away). It may destroy the watch.
  DirWatch(std::string dir, std::function<void()> onChange);
  ~DirWatch();
  DirWatch(const DirWatch&) = delete;
  DirWatch& operator=(const DirWatch&) = delete;

 private:
  void arm();
  void readEvents();

  std::string dir_;
  std::string watched_;  // dir_, or the nearest parent that exists
  std::function<void()> onChange_;
  int fd_ = -1;
  int wd_ = -1;
  int watch_ = 0;
};

// The directory part of a path ("/dev" for "/dev/ttyUSB0"; "." for a bare name).
std::string directoryOf(const std::string& path);

}  // namespace plat::comm
