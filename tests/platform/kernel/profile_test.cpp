// The profile functions: lookups, integer reads, key lists, and writes that
// leave every other byte of the file alone.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "plat/kernel.h"
#include "temp_dir.h"

namespace {

// Writes a small profile into the test's own directory, calls the profile functions on it, and
// compares either the value returned or the raw bytes left on disk. String reads mostly go through
// one helper, which also checks the returned length. The table-driven write test rewrites the file
// before each row, so no row depends on an earlier one. Which file is used is decided by
// environment variables, state shared by the whole process, so tests that change them rely on the
// next SetUp or on their own clean-up.
class Profile : public TempDirTest {
 protected:
  static std::string get(const char* section, const char* key, const char* dflt = "<none>",
                         int size = 256) {
    // The '#' filling makes sure that a terminator found later was written by the call and was not
    // already in the buffer.
    std::vector<char> buf(size_t(size) + 1, '#');
    int n = GetProfileString(section, key, dflt, buf.data(), size);
    // The count leaves out the terminator. A key list with names in it would fail here, because
    // strlen stops at the first inner NUL; a null key therefore suits only lists expected to be
    // empty.
    EXPECT_EQ(size_t(n), strlen(buf.data()));
    return std::string(buf.data(), size_t(n));
  }
};

TEST_F(Profile, LookupIgnoresCaseAndBlanksAndTakesFirstOccurrence) {
  // The line before the first header belongs to no section, and [TARVEK] continues [Tarvek], so
  // "Later" must be found although [kermit] lies between.
  writeIni(
      "Preamble=not a key\r\n"
      "[Tarvek]\r\n"
      "baudrate=9600\r\n"
      "  Rows =  30  \r\n"
      "Dup=first\r\n"
      "Dup=second\r\n"
      "Empty=\r\n"
      "[kermit]\n"
      "sPadChar=0\n"
      "[TARVEK]\n"
      "Later=in a repeated section header\n");
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"Tarvek", "Baudrate", "9600"},
      {"tarvek", "ROWS", "30"},
      {"Tarvek", "Dup", "first"},
      {"Tarvek", "Empty", ""},
      {"Tarvek", "Later", "in a repeated section header"},
      {"KERMIT", "spadchar", "0"},
      {"Tarvek", "Missing", "<none>"},
      {"Nowhere", "Baudrate", "<none>"},
      {"Tarvek", "Preamble", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(get(c.section, c.key), c.want) << c.section << "/" << c.key;

  EXPECT_EQ(get("Tarvek", "Baudrate", "", 3), "96");     // cut to size - 1
  // The default is cut like a stored value: size 4 leaves three characters and the NUL.
  EXPECT_EQ(get("Tarvek", "Missing", "default", 4), "def");
  EXPECT_EQ(get("Tarvek", "Missing", nullptr), "");
}

TEST_F(Profile, IntegerReads) {
  writeIni(
      "[S]\nabc=abc\nblank= 42\ntrail=\t42x\nneg=-3\nplus=+5\nbaud=115200\n"
      "big=99999999999\nsmall=-99999999999\nempty=\nsplit=- 3\n");
  // The fallback 7 is for a missing key only. A key that is present but has no leading number
  // gives 0, as does "- 3", where a blank follows the sign; values out of range stop at INT_MAX or
  // INT_MIN.
  struct Case {
    const char* key;
    int want;
  } cases[] = {
      {"missing", 7},  {"abc", 0},     {"blank", 42},         {"trail", 42},
      {"neg", -3},     {"plus", 5},    {"baud", 115200},      {"big", INT_MAX},
      {"small", INT_MIN}, {"empty", 0}, {"split", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetProfileInt("S", c.key, 7), c.want) << c.key;
}

TEST_F(Profile, NullKeyListsKeyNamesDoublyTerminated) {
  writeIni("[S]\nalpha=1\nBeta=2\n; comment\nodd line\nALPHA=3\n[T]\n[s]\ngamma=4\n");
  // Each name ends in a NUL and one more closes the list: 6 + 5 + 6 = 17 bytes are counted, and
  // the 18th is the closing NUL. ALPHA repeats alpha and is not listed again, while gamma comes
  // from the repeated [s]. With size 8, six bytes fit, "alpha" and its NUL, and two NULs follow.
  // The lengths are given explicitly because std::string would otherwise stop at the first NUL.
  struct Case {
    const char* section;
    int size;
    std::string want;  // including the final NULs
    int result;
  } cases[] = {
      {"S", 100, std::string("alpha\0Beta\0gamma\0\0", 18), 17},
      {"S", 18, std::string("alpha\0Beta\0gamma\0\0", 18), 17},  // exactly fits
      {"S", 17, std::string("alpha\0Beta\0gamm\0\0", 17), 15},   // cut at size - 2
      {"S", 8, std::string("alpha\0\0\0", 8), 6},
      {"S", 5, std::string("alp\0\0", 5), 3},
      {"S", 2, std::string("\0\0", 2), 0},
      {"S", 1, std::string("\0", 1), 0},
      {"T", 100, std::string("\0\0", 2), 0},
      {"Missing", 100, std::string("\0\0", 2), 0},
      {nullptr, 100, std::string("S\0T\0\0", 5), 4},  // no section: the section names
  };
  for (const Case& c : cases) {
    std::vector<char> buf(size_t(c.size), '#');
    // The default is passed in every row but never expected back: an empty or missing section
    // gives an empty list.
    int n = GetProfileString(c.section, nullptr, "default", buf.data(), c.size);
    EXPECT_EQ(n, c.result) << (c.section ? c.section : "(null)") << " " << c.size;
    EXPECT_EQ(std::string(buf.data(), c.want.size()), c.want)
        << (c.section ? c.section : "(null)") << " " << c.size;
  }
}

// One write on a file with comments, CR LF and LF lines, odd lines and no
// final newline: the result is the original with just the expected change.
TEST_F(Profile, WritesChangeOnlyWhatTheyMustAndReadBack) {
  const std::string original =
      "; preamble comment\r\n"
      "junk line without equals\r\n"
      "\r\n"
      "[Tarvek]\r\n"
      "Baudrate = 1200\r\n"
      "; comment inside\r\n"
      "Rows=24\n"
      "weird [line] here\r\n"
      "\r\n"
      "; about Kermit\r\n"
      "[Kermit]\r\n"
      "sPadChar=0";
  // Works on a copy, so each expected text is the full original with only the first match changed.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = original;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  // A new key goes after the section's last key line, ahead of the odd line, and ends in CR LF
  // although Rows=24 ends in LF. If the file lacks a final newline, one is added before the new
  // text. Deleting a section keeps the comment directly above the next header, and deleting an
  // absent key succeeds without changing a byte.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    std::string want;
  } cases[] = {
      {"TARVEK", "baudrate", "9600", replace("Baudrate = 1200", "Baudrate = 9600")},
      {"Kermit", "sPadChar", "5", replace("sPadChar=0", "sPadChar=5")},
      {"Tarvek", "Columns", "80", replace("Rows=24\n", "Rows=24\nColumns=80\r\n")},
      {"Kermit", "New", "1", original + "\r\nNew=1\r\n"},
      {"Fonts", "Fontface", "Mono", original + "\r\n\r\n[Fonts]\r\nFontface=Mono\r\n"},
      {"Tarvek", "rows", nullptr, replace("Rows=24\n", "")},
      {"Tarvek", "NotThere", nullptr, original},
      {"tarvek", nullptr, nullptr, replace("[Tarvek]\r\nBaudrate = 1200\r\n; comment inside\r\n"
                                           "Rows=24\nweird [line] here\r\n\r\n", "")},
      {"Kermit", nullptr, nullptr, replace("[Kermit]\r\nsPadChar=0", "")},
  };
  for (const Case& c : cases) {
    writeIni(original);
    EXPECT_TRUE(WriteProfileString(c.section, c.key, c.value));
    EXPECT_EQ(readIni(), c.want) << c.section << "/" << (c.key ? c.key : "(null)");
    if (c.key) EXPECT_EQ(get(c.section, c.key), c.value ? c.value : "<none>");
    else EXPECT_EQ(get(c.section, nullptr), "");
  }
}

TEST_F(Profile, DeletingAKeyRemovesEveryDuplicate) {
  writeIni("[S]\nK=1\nk=2\n[Other]\nK=keep\n[s]\nK=3\nL=4\n");
  // Removing only the first K would bring k=2, or K=3 under the repeated header, into view at the
  // next read. The K in [Other] must stay.
  EXPECT_TRUE(WriteProfileString("S", "K", nullptr));
  EXPECT_EQ(readIni(), "[S]\n[Other]\nK=keep\n[s]\nL=4\n");
  EXPECT_EQ(get("S", "K"), "<none>");
}

TEST_F(Profile, FirstWriteCreatesDirectoryAndFile) {
  // Neither a nor b exists yet. Reading must give the default, and the first write has to create
  // both directories.
  std::string nested = dir_ + "/a/b/WIN.INI";
  setenv("TARVEK_WININI", nested.c_str(), 1);
  EXPECT_EQ(get("Tarvek", "Baudrate"), "<none>");
  EXPECT_TRUE(WriteProfileString("Tarvek", "Baudrate", "1200"));
  EXPECT_TRUE(WriteProfileString("Tarvek", "Rows", "24"));
  EXPECT_EQ(readFile(nested), "[Tarvek]\nBaudrate=1200\nRows=24\n");
}

TEST_F(Profile, WriteKeepsModeAndSymlink) {
  std::string real = dir_ + "/real.ini";
  writeFile(real, "[S]\nK=1\n");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  // The profile path is a link here. Putting a new file in the link's place would break it, and a
  // new file in place of the target could lose mode 0640, so both are checked.
  ASSERT_EQ(symlink(real.c_str(), ini_.c_str()), 0);
  EXPECT_TRUE(WriteProfileString("S", "K", "2"));
  struct stat st;
  // lstat looks at the link itself; the stat below looks at the target.
  ASSERT_EQ(lstat(ini_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(readFile(real), "[S]\nK=2\n");
}

// Values that would change the file's structure are refused, not written.
TEST_F(Profile, RefusesWritesThatWouldBreakTheFile) {
  const std::string original = "[S]\nK=1\n";
  writeIni(original);
  // Each row has one bad part. For example, "two\nlines" would leave "lines" on a line of its own,
  // outside the value.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"S", "K", "two\nlines"}, {"S", "K", "cr\r"},     {"S", "A=B", "1"},   {"S", "[X]", "1"},
      {"S", ";K", "1"},         {"S", "  ", "1"},       {"S]", "K", "1"},    {"S\n", "K", "1"},
      {nullptr, "K", "1"},
  };
  for (const Case& c : cases) EXPECT_FALSE(WriteProfileString(c.section, c.key, c.value)) << c.key;
  EXPECT_EQ(readIni(), original);
}

TEST_F(Profile, UnreadableProfileIsNeverOverwritten) {
  // The path exists but cannot be read as a file, which must not be treated like a missing profile
  // that a write may create.
  ASSERT_EQ(mkdir(ini_.c_str(), 0700), 0);  // a directory where the file should be
  EXPECT_EQ(get("S", "K"), "<none>");
  EXPECT_FALSE(WriteProfileString("S", "K", "1"));
  struct stat st;
  ASSERT_EQ(stat(ini_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// Edits made outside the program are seen at once, even when they keep the
// size and land within the same clock tick as the previous read.
TEST_F(Profile, SeesOutsideEdits) {
  writeIni("[S]\nK=1\n");
  EXPECT_EQ(get("S", "K"), "1");
  writeIni("[S]\nK=2\n");  // in place, same size
  EXPECT_EQ(get("S", "K"), "2");
  // A save by the program itself comes between, so whatever it remembers from that save must not
  // hide the next outside edit.
  EXPECT_TRUE(WriteProfileString("S", "L", "x"));
  writeIni("[S]\nK=3\nL=y\n");
  EXPECT_EQ(get("S", "K"), "3");
  std::string aside = dir_ + "/aside";
  writeFile(aside, "[S]\nK=4\n");
  // The rename puts a different file at the same path, unlike the rewrites in place above.
  ASSERT_EQ(rename(aside.c_str(), ini_.c_str()), 0);
  EXPECT_EQ(get("S", "K"), "4");
  ASSERT_EQ(unlink(ini_.c_str()), 0);
  EXPECT_EQ(get("S", "K"), "<none>");
}

TEST_F(Profile, PathFollowsTheEnvironment) {
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  // TARVEK_WININI wins and is taken as it stands. An empty value counts as unset, and a relative
  // XDG_CONFIG_HOME is ignored in favour of .config under HOME.
  struct Case {
    const char* wininiVar;
    const char* xdg;
    std::string want;
  } cases[] = {
      {"/x/my.ini", "/cfg", "/x/my.ini"},
      {"", "/cfg", "/cfg/tarvek/WIN.INI"},
      {nullptr, "/cfg", "/cfg/tarvek/WIN.INI"},
      {nullptr, "relative", dir_ + "/.config/tarvek/WIN.INI"},
      {nullptr, nullptr, dir_ + "/.config/tarvek/WIN.INI"},
  };
  // HOME is changed for the whole process, so the old value is saved above and put back after the
  // loop.
  setenv("HOME", dir_.c_str(), 1);
  for (const Case& c : cases) {
    if (c.wininiVar) setenv("TARVEK_WININI", c.wininiVar, 1);
    else unsetenv("TARVEK_WININI");
    if (c.xdg) setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(GetProfilePath(), c.want);
  }
  setenv("HOME", savedHome.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
