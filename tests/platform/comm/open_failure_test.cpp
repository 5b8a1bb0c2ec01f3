// Why a port did not open, in the words the program shows after
// "COM1 (DEVICE): ": a missing device, something that is no device, a device
// another program holds, and one the user may not open.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "comm_fixture.h"

namespace commtest {
namespace {

using OpenFailureTest = CommTest;

std::string Failure() {
  char text[256];
  GetCommOpenFailure(text, sizeof text);
  return text;
}

TEST_F(OpenFailureTest, SaysWhatStandsInTheWay) {
  setPort("COM1", "/dev/tarvek-no-such-port");
  EXPECT_EQ(OpenComm("COM1", 1024, 128), IE_HARDWARE);
  EXPECT_EQ(Failure(), "no such device");

  writeFile(pathIn("plain"), "not a device");
  setPort("COM1", pathIn("plain"));
  EXPECT_EQ(OpenComm("COM1", 1024, 128), IE_HARDWARE);
  EXPECT_EQ(Failure(), "not a serial device");

  // Another port of this program holds the device.
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master) | unlockpt(master), 0);
  std::string slave = ptsname(master);
  int com2 = -1;
  if (access("/var/lock/", W_OK) == 0) {
    setPort("COM2", slave);
    com2 = OpenComm("COM2", 1024, 128);
    ASSERT_EQ(com2, 1);
    setPort("COM1", slave);
    EXPECT_EQ(OpenComm("COM1", 1024, 128), IE_OPEN);
    EXPECT_EQ(Failure().rfind("in use by PID " + std::to_string(getpid()) + " (", 0), 0u) << Failure();
    CloseComm(com2);
  }
  // A success leaves nothing to tell.
  setPort("COM1", slave);
  int com1 = OpenComm("COM1", 1024, 128);
  EXPECT_EQ(com1, 0);
  EXPECT_EQ(Failure(), "");
  CloseComm(com1);
  close(master);
}

// Only root can make a device node and then become a user outside its group.
TEST_F(OpenFailureTest, PermissionDeniedNamesTheGroupToJoin) {
  const group* dialout = getgrnam("dialout");
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || !dialout || !nobody) GTEST_SKIP() << "needs root, a dialout group and a nobody user";
  char tmpl[] = "/tmp/tarvek-node-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  chmod(dir.c_str(), 0755);
  std::string node = dir + "/ttyUSB0";
  ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0660, makedev(5, 0)), 0);  // the tty device
  ASSERT_EQ(chown(node.c_str(), 0, dialout->gr_gid), 0);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
    SetCommTarget("COM1", node.c_str());  // the profile is not the other user's to read
    int r = OpenComm("COM1", 1024, 128);
    std::string text = std::to_string(r) + " " + Failure();
    if (write(pipeFds[1], text.data(), text.size()) < 0) _exit(3);
    _exit(0);
  }
  close(pipeFds[1]);
  char buf[256] = {};
  ssize_t n = read(pipeFds[0], buf, sizeof buf - 1);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf), std::to_string(IE_NOPEN) + " permission denied; on Debian, join the dialout group");
}

}  // namespace
}  // namespace commtest
