// A small file system of its own, for tests of full and read-only disks: a
// tmpfs mounted on a new temporary directory (Dir()) in a mount namespace of the test
// process alone, so that nothing outside the test sees it and it goes with
// the process whatever happens. Only root may mount (CI runs as root); a
// test skips with Unavailable() when the mount cannot be had. Make it in the
// test process, before any thread exists (a namespace is per process), and
// run the program after; the program's child processes share it.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace testsupport {

class SmallFileSystem {
 public:
  // Mounts `kilobytes` of tmpfs on a new temporary directory, which goes
  // again with the object.
  explicit SmallFileSystem(int kilobytes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarvek-smallfs-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      why_ = std::string("no temporary directory: ") + std::strerror(errno);
      return;
    }
    dir_ = tmpl;
    static bool ownNamespace = false;
    if (!ownNamespace) {
      if (unshare(CLONE_NEWNS) != 0) {
        why_ = std::string("no mount namespace of its own (needs root): ") + std::strerror(errno);
        return;
      }
      // Mounts made here must not reach the namespace this one was copied from.
      mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
      ownNamespace = true;
    }
    std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
    if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  // Empty when mounted, else why not.
  const std::string& Unavailable() const { return why_; }

  // Where it is mounted.
  const std::string& Dir() const { return dir_; }

  // Moves the program's profile onto this disk: a copy of the WIN.INI at
  // `profile`, which the program then reads and writes (TARVEK_WININI). Its
  // path here.
  std::string TakeProfile(const std::string& profile) const {
    std::string ini = dir_ + "/WIN.INI";
    std::filesystem::copy_file(profile, ini);
    setenv("TARVEK_WININI", ini.c_str(), 1);
    return ini;
  }

  // Fills the file system with one file, then frees `leave` bytes of it
  // (rounded down to whole pages by the file system). True when it was full.
  bool Fill(long leave = 0) const {
    std::string filler = dir_ + "/filler";
    int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    static const char block[4096] = {};
    long size = 0;
    ssize_t n;
    while ((n = write(fd, block, sizeof block)) > 0) size += n;
    bool full = n < 0 && errno == ENOSPC;
    if (full && leave > 0) full = ftruncate(fd, size > leave ? size - leave : 0) == 0;
    close(fd);
    return full;
  }

  // Makes the file system read-only, as a read-only disk or share is; for
  // root too, whom the permissions of a directory would not stop.
  bool MakeReadOnly() const {
    return mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string dir_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace testsupport
