// DlgDirList and DlgDirSelect on a directory tree made for the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace dlgtest {
namespace {

// Gives each test a new directory tree, makes it the current directory and opens the file dialog
// on it. The current directory belongs to the whole process, so TearDown has to put the old one
// back.
class DirList : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTemplates();
    // mkdtemp writes the final name over the X's, so this must be an array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/dlgdirXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    // getcwd reports a path with symbolic links resolved. Without the same treatment here, the
    // comparisons with `root_` would fail wherever /tmp is a link.
    root_ = realPath(tmpl);
    for (const char* f : {"b.txt", "A.TXT", "c.dat", "noext", ".hidden", "sub/inner.c", "sub/deep/x.txt"}) {
      std::string p = root_ + "/" + f;
      // Makes each parent directory in turn, starting behind the root: "sub/deep/x.txt" creates
      // sub, then sub/deep. When a directory is there already, mkdir merely fails and the loop
      // goes on.
      for (size_t s = p.find('/', root_.size() + 1); s != std::string::npos; s = p.find('/', s + 1))
        mkdir(p.substr(0, s).c_str(), 0755);
      close(open(p.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    mkdir((root_ + "/Zed").c_str(), 0755);
    // A pipe is neither a plain file nor a directory, so the listings must leave it out.
    mkfifo((root_ + "/pipe").c_str(), 0644);
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    saved_ = cwd;
    ASSERT_EQ(chdir(root_.c_str()), 0);
    dialog_ = CreateDialog(GetProgramInstance(), MAKEINTRESOURCE(kDirDialog), nullptr, RecordingProc);
    ASSERT_TRUE(dialog_);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    // Moves out of the tree before it is deleted.
    ASSERT_EQ(chdir(saved_.c_str()), 0);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  static std::string realPath(const std::string& p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? buf : p;
  }
  static std::string cwd() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? buf : "";
  }
  // Keeps the order of the list box, so comparing the result checks the order as well as the
  // names.
  std::vector<std::string> entries(int id) {
    std::vector<std::string> out;
    int n = static_cast<int>(SendDlgItemMessage(dialog_, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[256];
      SendDlgItemMessage(dialog_, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  std::string path() {
    char buf[512];
    GetDlgItemText(dialog_, kPath, buf, sizeof buf);
    return buf;
  }

  std::string root_, saved_;
  HWND dialog_ = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(DirList, ListsByPatternAndAttributes) {
  struct Case {
    const char* spec;
    UINT attrs;
    Names expected;
  };
  // kFiles has no LBS_SORT, so the expected order is the one in which DlgDirList adds entries:
  // files first, then directories, with case ignored in both.
  const Case cases[] = {
      {"*.*", DDL_READWRITE, {"A.TXT", "b.txt", "c.dat", "noext"}},  // no dot-files, no pipe
      {"*", DDL_READWRITE, {"A.TXT", "b.txt", "c.dat", "noext"}},
      {"*.txt", DDL_READWRITE, {"b.txt"}},  // case-sensitive
      {"noext.*", DDL_READWRITE, {"noext"}},  // NAME.* includes NAME
      {"*.*", DDL_HIDDEN, {".hidden", "A.TXT", "b.txt", "c.dat", "noext"}},
      {"*.*", DDL_EXCLUSIVE | DDL_DIRECTORY | DDL_DRIVES, {"[..]", "[sub]", "[Zed]"}},
      {"*.dat", DDL_DIRECTORY, {"c.dat", "[..]", "[sub]", "[Zed]"}},  // every directory, whatever the pattern
  };
  for (const Case& c : cases) {
    // DlgDirList writes the remaining pattern back into its argument, so it gets a writable copy.
    char spec[128];
    std::strcpy(spec, c.spec);
    ASSERT_TRUE(DlgDirList(dialog_, spec, kFiles, kPath, c.attrs)) << c.spec;
    EXPECT_EQ(entries(kFiles), c.expected) << c.spec;
    EXPECT_EQ(path(), root_) << c.spec;
    EXPECT_EQ(cwd(), root_) << c.spec;
  }
}

TEST_F(DirList, DirectoryPartsMoveAndBadPatternsChangeNothing) {
  struct Case {
    const char* spec;
    bool ok;
    const char* remaining;  // what pathSpec holds afterwards
    const char* dir;        // the current directory afterwards, below the root
  };
  const Case cases[] = {
      {"sub", true, "*.*", "/sub"},
      {"..", true, "*.*", ""},
      {"sub/*.c", true, "*.c", "/sub"},
      {"deep\\*.*", true, "*.*", "/sub/deep"},  // a backslash separates too
      {"missing/*.*", false, "missing/*.*", "/sub/deep"},
      {"x.txt", false, "x.txt", "/sub/deep"},  // a plain file name is not a listing
  };
  for (const Case& c : cases) {
    char spec[128];
    std::strcpy(spec, c.spec);
    EXPECT_EQ(DlgDirList(dialog_, spec, kFiles, kPath, DDL_READWRITE) != 0, c.ok) << c.spec;
    EXPECT_STREQ(spec, c.remaining) << c.spec;
    EXPECT_EQ(cwd(), root_ + c.dir) << c.spec;
  }
  char spec[128] = "";
  ASSERT_TRUE(DlgDirList(dialog_, spec, kFiles, kPath, DDL_READWRITE));
  // The rows above ended in sub/deep, where x.txt is the only file.
  EXPECT_EQ(entries(kFiles), Names{"x.txt"});
  EXPECT_EQ(path(), root_ + "/sub/deep");
}

TEST_F(DirList, SelectReadsDirectoriesAndFilesBack) {
  char spec[128] = "*.*";
  ASSERT_TRUE(DlgDirList(dialog_, spec, kDirs, kPath, DDL_DIRECTORY));
  // A sorted list box orders them itself, without regard to case and with
  // punctuation before letters.
  ASSERT_EQ(entries(kDirs), (Names{"[..]", "[sub]", "[Zed]", "A.TXT", "b.txt", "c.dat", "noext"}));
  struct Case {
    int row;
    const char* out;
    BOOL isDir;
  };
  // The rows index the order asserted above: 1 is "[sub]", 0 is "[..]" and 4 is "b.txt". A
  // directory comes back without its brackets and with a slash added, ready to have a pattern
  // appended.
  for (const Case& c : {Case{1, "sub/", TRUE}, Case{0, "../", TRUE}, Case{4, "b.txt", FALSE}}) {
    SendDlgItemMessage(dialog_, kDirs, LB_SETCURSEL, c.row, 0);
    // Filled beforehand, so that a call which writes nothing is noticed.
    char out[128] = "junk";
    EXPECT_EQ(DlgDirSelect(dialog_, out, kDirs), c.isDir) << c.out;
    EXPECT_STREQ(out, c.out);
  }
  SendDlgItemMessage(dialog_, kDirs, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  char out[128] = "junk";
  // FALSE is also the answer for a file, so the buffer has to be checked to tell the two apart.
  EXPECT_FALSE(DlgDirSelect(dialog_, out, kDirs));
  EXPECT_STREQ(out, "");
}

}  // namespace
}  // namespace dlgtest
