// The name a received file is stored under (only its last component, kept
// whole up to 255 bytes, numbered when taken) and how it gets there: written
// under a temporary name, it takes its name only at the end, never through
// a planted link and never over anything unless it arrived whole.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kermit/engine.h"
#include "kermit_fixture.h"

namespace krmtest {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(LocalName, TheLastComponentKeptWhole) {
  const std::string e = "\xc3\xa9";  // é, two bytes
  struct {
    std::string announced, local;
  } cases[] = {
      {"readme", "readme"},
      {"archive.tar.gz", "archive.tar.gz"},
      {"averylongname.text", "averylongname.text"},
      {"my file name.bin", "my file name.bin"},
      {".profile", "profile"},
      {"A:\\DOCS\\X.TXT", "X.TXT"},
      {"../x.txt", "x.txt"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\boot.ini", "boot.ini"},
      {"a..b", "a..b"},
      {"dir/", ""},
      {"..", ""},
      {"...", ""},
      {"", ""},
      {"esc\x1b[2J.txt", "esc_[2J.txt"},
      {std::string("nul\0x.txt", 9), "nul"},
      // Longer than 255 bytes: the stem is shortened, the extension kept,
      // no character split.
      {std::string(255, 'a'), std::string(255, 'a')},
      {std::string(300, 'a') + ".txt", std::string(251, 'a') + ".txt"},
      {std::string(250, 'a') + ".tar.gz", std::string(248, 'a') + ".tar.gz"},
      {Repeat(e, 150) + ".pdf", Repeat(e, 125) + ".pdf"},
      {"a." + std::string(40, 'b') + "." + std::string(250, 'c') + ".pdf",
       "a." + std::string(40, 'b') + "." + std::string(208, 'c') + ".pdf"},
      {std::string(250, 'a') + "." + std::string(40, 'b'), std::string(250, 'a') + ".bbbb"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(KrmLocalName(c.announced), c.local) << c.announced;
    EXPECT_LE(KrmLocalName(c.announced).size(), 255u);
  }
}

TEST(LocalName, NumberedNames) {
  struct {
    std::string name;
    unsigned k;
    std::string numbered;
  } cases[] = {
      {"FOO.TXT", 1, "FOO00001.TXT"},
      {"FOO.TXT", 10, "FOO00010.TXT"},
      {"ABCDEFGH", 1, "ABCDEFG1"},
      {"ABCDEFGH", 10, "ABCDEF10"},
      {"x", 12345678, "12345678"},
      {"X.TXT", 2, "X0000002.TXT"},
      {"my file name.bin", 1, "my file nam1.bin"},
      {"archive.tar.gz", 3, "archive3.tar.gz"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 1, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "1"},
      {std::string(251, 'a') + ".txt", 7, std::string(250, 'a') + "7.txt"},
  };
  for (auto& c : cases) EXPECT_EQ(KrmNumberedName(c.name, c.k), c.numbered);
}

class StoreTest : public KermitTest {
 protected:
  // Receives `bytes` as `announced` and stores it as `whole` or not; the
  // name it is stored under, or "" when it could not be created.
  std::string Receive(const std::string& announced, bool filewarn, const std::string& bytes = "new",
                      bool whole = true) {
    char path[4096];
    int fd = KrmCreateReceived(announced, filewarn, path, sizeof path);
    if (fd < 0) return "";
    EXPECT_GT(fd, 2);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    EXPECT_TRUE(KrmStoreReceived(whole, path, sizeof path));
    return Relative(path);
  }
  std::string Relative(const std::string& full) {
    EXPECT_EQ(full.substr(0, dir_.size() + 1), dir_ + "/");
    return full.substr(dir_.size() + 1);
  }
  // The entries of the directory but WIN.INI.
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename() != "WIN.INI") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(StoreTest, FilewarnNumbersAroundTakenNames) {
  WriteFile("X.TXT", "old");
  WriteFile("X0000001.TXT", "old");
  EXPECT_EQ(Receive("X.TXT", true), "X0000002.TXT");
  EXPECT_EQ(ReadFile("X.TXT"), "old");
  EXPECT_EQ(Receive("Y", true), "Y");
  // A name taken while the file was on its way moves on to the next number.
  char path[4096];
  int fd = KrmCreateReceived("race.txt", TRUE, path, sizeof path);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Relative(path), "race.txt");
  WriteFile("race.txt", "other");
  close(fd);
  ASSERT_TRUE(KrmStoreReceived(TRUE, path, sizeof path));
  EXPECT_EQ(Relative(path), "race0001.txt");
  EXPECT_EQ(ReadFile("race.txt"), "other");
}

// The file is under a temporary name of its own until it is stored; dropped,
// nothing is left.
TEST_F(StoreTest, NothingTakesTheNameBeforeTheEnd) {
  char path[4096];
  int fd = KrmCreateReceived("late.txt", TRUE, path, sizeof path);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(FileExists("late.txt"));
  std::vector<std::string> during = Entries();
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0].rfind(".tarvek-", 0), 0u) << during[0];
  close(fd);
  KrmDropReceived();
  EXPECT_TRUE(Entries().empty());
}

// Without Filewarn a whole file replaces the entry of its name; a hard link
// or a symbolic link there leaves what it leads to as it was.
TEST_F(StoreTest, AWholeFileReplacesTheNameAndNeverWritesThroughALink) {
  std::filesystem::create_directory("elsewhere");
  WriteFile("elsewhere/precious", "precious");
  WriteFile("elsewhere/target", "precious");
  ASSERT_EQ(link("elsewhere/precious", "hard.txt"), 0);
  ASSERT_EQ(symlink((dir_ + "/elsewhere/target").c_str(), "soft.txt"), 0);
  ASSERT_EQ(symlink((dir_ + "/elsewhere/missing").c_str(), "dangling.txt"), 0);
  WriteFile("plain.txt", "old contents");
  for (std::string name : {"hard.txt", "soft.txt", "dangling.txt", "plain.txt"}) {
    EXPECT_EQ(Receive(name, false, "new " + name), name);
    EXPECT_EQ(ReadFile(name), "new " + name);
    struct stat st;
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
  }
  EXPECT_EQ(ReadFile("elsewhere/precious"), "precious");
  EXPECT_EQ(ReadFile("elsewhere/target"), "precious");
  EXPECT_FALSE(FileExists("elsewhere/missing"));
  // With Filewarn a link counts as a taken name, dangling or not.
  ASSERT_EQ(symlink((dir_ + "/elsewhere/target").c_str(), "x.txt"), 0);
  ASSERT_EQ(symlink((dir_ + "/elsewhere/missing").c_str(), "y.txt"), 0);
  EXPECT_EQ(Receive("x.txt", true), "x0000001.txt");
  EXPECT_EQ(Receive("y.txt", true), "y0000001.txt");
}

// A file that did not arrive whole and is kept never replaces anything: it
// takes its name only when that is free, else the next numbered one.
TEST_F(StoreTest, AFailedFileIsKeptBesideWhatExists) {
  WriteFile("mine.txt", "mine");
  for (bool filewarn : {false, true}) {
    SCOPED_TRACE(filewarn);
    std::string stored = Receive("mine.txt", filewarn, "partial", false);
    EXPECT_EQ(stored, filewarn ? "mine0002.txt" : "mine0001.txt");
    EXPECT_EQ(ReadFile(stored), "partial");
  }
  EXPECT_EQ(ReadFile("mine.txt"), "mine");
  EXPECT_EQ(Receive("free.txt", false, "partial", false), "free.txt");
}

TEST_F(StoreTest, NothingOutsideTheDirectoryAndNoDirectories) {
  mkdir("sub", 0755);
  EXPECT_EQ(Receive("../escape.txt", true), "escape.txt");
  EXPECT_EQ(Receive("sub/inner.txt", true), "inner.txt");
  EXPECT_FALSE(FileExists("sub/inner.txt"));
  EXPECT_EQ(Receive("sub", false), "");  // a directory is not a file to replace
  EXPECT_EQ(Receive("sub", true), "sub00001");
  EXPECT_EQ(Receive("..", true), "");
  EXPECT_EQ(Receive(".", false), "");
}

}  // namespace
}  // namespace krmtest
