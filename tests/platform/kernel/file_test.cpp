// OpenFile and the _l calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "plat/kernel.h"
#include "temp_dir.h"

namespace {

class Files : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    char* cwd = getcwd(nullptr, 0);
    saved_ = cwd;
    free(cwd);
    ASSERT_TRUE(SetCurrentDir(dir_.c_str()));
  }
  void TearDown() override {
    ASSERT_EQ(chdir(saved_.c_str()), 0);
    TempDirTest::TearDown();
  }
  std::string saved_;
  OFSTRUCT of{};
};

TEST_F(Files, ExistCreateAndFullPath) {
  ASSERT_EQ(mkdir("sub", 0700), 0);
  EXPECT_EQ(OpenFile("sub/../f.txt", &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, UINT(ENOENT));
  EXPECT_EQ(GetFileSizeByPath("f.txt"), -1);

  HFILE h = OpenFile("./sub/../f.txt", &of, OF_CREATE | OF_WRITE);
  ASSERT_GT(h, 0);
  EXPECT_STREQ(of.szPathName, (dir_ + "/f.txt").c_str());
  EXPECT_EQ(_lwrite(h, "0123456789", 10), 10u);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(GetFileSizeByPath("f.txt"), 10);

  EXPECT_GT(OpenFile("f.txt", &of, OF_EXIST), 0);
  EXPECT_EQ(GetFileSizeByPath("f.txt"), 10);  // testing does not truncate
  h = OpenFile("f.txt", &of, OF_CREATE);      // creating again does
  ASSERT_GT(h, 0);
  EXPECT_EQ(GetFileSizeByPath((dir_ + "/f.txt").c_str()), 0);
  EXPECT_EQ(_lwrite(h, "ab", 2), 2u);  // plain OF_CREATE can be written
  EXPECT_EQ(_lclose(h), 0);

  EXPECT_EQ(OpenFile("sub", &of, OF_READ), HFILE_ERROR);  // a directory is not a file
  EXPECT_EQ(of.nErrCode, UINT(EISDIR));
  EXPECT_EQ(GetFileSizeByPath("sub"), -1);
}

TEST_F(Files, ReadWriteSeekCloseRoundTrip) {
  HFILE h = OpenFile("data.bin", &of, OF_CREATE | OF_READWRITE);
  ASSERT_GT(h, 0);
  EXPECT_TRUE(fcntl(h, F_GETFD) & FD_CLOEXEC);
  const char bytes[] = {'A', '\0', '\r', '\n', '\x1a', 'Z'};  // binary, no translation
  EXPECT_EQ(_lwrite(h, bytes, sizeof bytes), sizeof bytes);
  EXPECT_EQ(_llseek(h, 0, 2), LONG(sizeof bytes));
  EXPECT_EQ(_llseek(h, -4, 1), 2);
  char got[16] = {};
  EXPECT_EQ(_lread(h, got, sizeof got), 4u);  // short only at the end
  EXPECT_EQ(memcmp(got, bytes + 2, 4), 0);
  EXPECT_EQ(_lread(h, got, sizeof got), 0u);
  EXPECT_EQ(_llseek(h, 0, 0), 0);
  EXPECT_EQ(_lread(h, got, 1), 1u);
  EXPECT_EQ(got[0], 'A');
  EXPECT_EQ(_llseek(h, 0, 3), -1);  // no such origin
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(_lclose(h), HFILE_ERROR);
  EXPECT_EQ(_lread(h, got, 1), UINT(-1));

  // Opening for writing does not truncate; _lopen and _lcreat work alike.
  h = _lopen("data.bin", WRITE);
  ASSERT_GT(h, 0);
  EXPECT_EQ(_lread(h, got, 1), UINT(-1));  // write-only
  EXPECT_EQ(_lwrite(h, "B", 1), 1u);
  EXPECT_EQ(_lclose(h), 0);
  h = _lopen("data.bin", READ);
  EXPECT_EQ(_lread(h, got, sizeof got), sizeof bytes);
  EXPECT_EQ(got[0], 'B');
  EXPECT_EQ(_lwrite(h, "x", 1), UINT(-1));  // read-only
  EXPECT_EQ(_lclose(h), 0);
  h = _lcreat("data.bin", 0);
  EXPECT_EQ(_lwrite(h, "new", 3), 3u);
  EXPECT_EQ(_llseek(h, 0, 0), 0);
  EXPECT_EQ(_lread(h, got, sizeof got), 3u);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(_lopen("missing", READ), HFILE_ERROR);
}

// The full path must fit the record whole; a path that does not is refused
// and nothing is created.
TEST_F(Files, PathThatDoesNotFitIsRefused) {
  std::string fits = "/";
  while (fits.size() < OFS_MAXPATHNAME - 1) fits += "d/";
  fits.resize(OFS_MAXPATHNAME - 1);
  if (fits.back() == '/') fits.back() = 'x';
  EXPECT_EQ(OpenFile(fits.c_str(), &of, OF_PARSE), 0);
  EXPECT_EQ(std::string(of.szPathName), fits);

  std::string tooLong = fits + "y";
  EXPECT_EQ(OpenFile(tooLong.c_str(), &of, OF_PARSE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, UINT(ENAMETOOLONG));
  // dir_ + "/" + relative is one byte too long; made of short names so that
  // only the length can be the reason.
  std::string relative;
  while (relative.size() < OFS_MAXPATHNAME - dir_.size() - 1) relative += "d/";
  relative.resize(OFS_MAXPATHNAME - dir_.size() - 1);
  relative.back() = 'n';
  EXPECT_EQ(OpenFile(relative.c_str(), &of, OF_CREATE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, UINT(ENAMETOOLONG));
  EXPECT_EQ(OpenFile("", &of, OF_EXIST), HFILE_ERROR);
}

TEST_F(Files, DeleteAndCurrentDirectory) {
  writeFile(dir_ + "/gone", "x");
  EXPECT_GT(OpenFile("gone", &of, OF_DELETE), 0);
  EXPECT_EQ(OpenFile("gone", &of, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, UINT(ENOENT));
  writeFile(dir_ + "/gone2", "x");
  EXPECT_TRUE(DeleteFileByPath("gone2"));
  EXPECT_FALSE(DeleteFileByPath("gone2"));

  ASSERT_EQ(mkdir("sub", 0700), 0);
  EXPECT_TRUE(SetCurrentDir("sub"));
  EXPECT_FALSE(SetCurrentDir("nowhere"));
  char buf[OFS_MAXPATHNAME];
  std::string want = dir_ + "/sub";
  EXPECT_EQ(GetCurrentDir(buf, sizeof buf), int(want.size()));
  EXPECT_EQ(buf, want);
  EXPECT_EQ(GetCurrentDir(buf, int(want.size())), 0);  // no room for the NUL: refused, not cut
}

// With standard input closed, a new file must not become descriptor 0.
TEST_F(Files, HandlesStayAboveStandardStreams) {
  int savedStdin = dup(0);
  ASSERT_GE(savedStdin, 0);
  close(0);
  HFILE h = _lcreat("f", 0);
  dup2(savedStdin, 0);
  close(savedStdin);
  EXPECT_GT(h, 2);
  EXPECT_TRUE(fcntl(h, F_GETFD) & FD_CLOEXEC);
  EXPECT_EQ(_lclose(h), 0);
}

}  // namespace
