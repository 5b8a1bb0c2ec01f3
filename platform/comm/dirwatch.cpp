/*
 * Turns inotify events on one directory into a callback from the event loop. The constructor arms
 * a watch on the directory or its nearest existing parent. Each wake-up drains the descriptor,
 * arms again to follow a directory that came or went, and only then calls back, once per batch.
 */
#include "comm/dirwatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/eventloop.h"

namespace plat::comm {
namespace {

constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB |
                           IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

DirWatch::DirWatch(std::string dir, std::function<void()> onChange)
    : dir_(std::move(dir)), onChange_(std::move(onChange)) {
  // Non-blocking, because readEvents reads until nothing is left; a blocking read would stall the
  // event loop there.
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  arm();
  watch_ = plat::loop::addWatch(fd_, plat::loop::Readable, [this](unsigned) { readEvents(); });
}

DirWatch::~DirWatch() {
  if (watch_) plat::loop::removeWatch(watch_);
  if (fd_ >= 0) ::close(fd_);
}

// Watches dir_ itself when it exists, else the nearest parent that does.
void DirWatch::arm() {
  std::string target = dir_;
  while (!isDirectory(target) && target != "/" && target != ".") target = directoryOf(target);
  // The same path still needs a new watch when wd_ is -1: the directory was removed and made
  // again.
  if (target == watched_ && wd_ >= 0) return;
  if (wd_ >= 0) inotify_rm_watch(fd_, wd_);
  wd_ = inotify_add_watch(fd_, target.c_str(), kMask);
  watched_ = target;
}

void DirWatch::readEvents() {
  alignas(inotify_event) char buf[4096];
  bool any = false;
  for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) {
    any = true;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
      // Dropping an old watch in arm() also queues IN_IGNORED; comparing wd keeps that late event
      // from cancelling its successor.
      if (ev->mask & IN_IGNORED && ev->wd == wd_) wd_ = -1;  // the directory went away
      at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
    }
  }
  if (!any) return;
  // The watched directory may have appeared, or gone: follow it.
  arm();
  onChange_();  // last: it may destroy this watch
}

}  // namespace plat::comm
