// The name a received file is stored under: 8.3, only its last component,
// numbered when taken, and created without following a planted link.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kermit/krm.h"
#include "kermit_fixture.h"

namespace krmtest {
namespace {

TEST(LocalName, EightDotThreeFromTheAnnouncedName) {
  struct {
    std::string announced, local;
  } cases[] = {
      {"readme", "readme"},
      {"archive.tar.gz", "archive.tar"},
      {"averylongname.text", "averylon.tex"},
      {".profile", "profile"},
      {"A:\\DOCS\\X.TXT", "X.TXT"},
      {"../x.txt", "x.txt"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\boot.ini", "boot.ini"},
      {"a..b", "a.b"},
      {"dir/", ""},
      {"..", ""},
      {"...", ""},
      {"", ""},
      {"my file.txt", "my file.txt"},
      {"esc\x1b[2J.txt", "esc_[2J.txt"},
      {std::string("nul\0x.txt", 9), "nul"},
  };
  for (auto& c : cases) EXPECT_EQ(KrmLocalName(c.announced), c.local) << c.announced;
}

TEST(LocalName, NumberedNames) {
  struct {
    std::string name;
    unsigned k;
    std::string numbered;
  } cases[] = {
      {"FOO.TXT", 1, "FOO00001.TXT"}, {"FOO.TXT", 10, "FOO00010.TXT"}, {"ABCDEFGH", 1, "ABCDEFG1"},
      {"ABCDEFGH", 10, "ABCDEF10"},   {"x", 12345678, "12345678"},      {"X.TXT", 2, "X0000002.TXT"},
  };
  for (auto& c : cases) EXPECT_EQ(KrmNumberedName(c.name, c.k), c.numbered);
}

class CreateTest : public KermitTest {
 protected:
  // Creates under `announced` and writes `bytes`; the stored name or "".
  std::string Create(const std::string& announced, bool filewarn, const std::string& bytes = "new") {
    char path[4096];
    int fd = KrmCreateReceived(announced, filewarn, path, sizeof path);
    if (fd < 0) return "";
    EXPECT_GT(fd, 2);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    std::string full = path;
    EXPECT_EQ(full.substr(0, dir_.size() + 1), dir_ + "/");
    return full.substr(dir_.size() + 1);
  }
};

TEST_F(CreateTest, FilewarnNumbersAroundTakenNames) {
  WriteFile("X.TXT", "old");
  WriteFile("X0000001.TXT", "old");
  EXPECT_EQ(Create("X.TXT", true), "X0000002.TXT");
  EXPECT_EQ(ReadFile("X.TXT"), "old");
  EXPECT_EQ(Create("Y", true), "Y");
}

TEST_F(CreateTest, WithoutFilewarnAFileIsOverwritten) {
  WriteFile("X.TXT", "old contents");
  EXPECT_EQ(Create("X.TXT", false, "new"), "X.TXT");
  EXPECT_EQ(ReadFile("X.TXT"), "new");
}

TEST_F(CreateTest, APlantedLinkIsNeverFollowed) {
  WriteFile("target", "precious");
  ASSERT_EQ(symlink((dir_ + "/target").c_str(), "x.txt"), 0);
  ASSERT_EQ(symlink((dir_ + "/missing").c_str(), "y.txt"), 0);
  // Filewarn: a link counts as a taken name, dangling or not.
  EXPECT_EQ(Create("x.txt", true), "x0000001.txt");
  EXPECT_EQ(Create("y.txt", true), "y0000001.txt");
  // Without Filewarn the link is not written through: the creation fails.
  EXPECT_EQ(Create("x.txt", false), "");
  EXPECT_EQ(Create("y.txt", false), "");
  EXPECT_EQ(ReadFile("target"), "precious");
  EXPECT_FALSE(FileExists("missing"));
}

TEST_F(CreateTest, NothingOutsideTheCurrentDirectoryAndNoDirectories) {
  mkdir("sub", 0755);
  EXPECT_EQ(Create("../escape.txt", true), "escape.txt");
  EXPECT_EQ(Create("sub/inner.txt", true), "inner.txt");
  EXPECT_FALSE(FileExists("sub/inner.txt"));
  EXPECT_EQ(Create("sub", false), "");  // a directory is not a file to truncate
  EXPECT_EQ(Create("sub", true), "sub00001");
  EXPECT_EQ(Create("..", true), "");
  EXPECT_EQ(Create(".", false), "");
}

}  // namespace
}  // namespace krmtest
