// The profile against hostile files and against a writer killed mid-write.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "plat/kernel.h"
#include "platform/kernel/ini.h"
#include "temp_dir.h"

namespace {

using plat::ini::Document;

std::string randomBytes(unsigned seed, size_t n) {
  std::mt19937 rng(seed);
  // Weighted towards the bytes that mean something to the parser.
  const char special[] = {'\0', '\n', '\r', '[', ']', '=', ';', ' ', '\t'};
  std::string s(n, '\0');
  for (char& c : s) c = rng() % 3 ? char(rng()) : special[rng() % sizeof special];
  return s;
}

TEST(IniDocument, AnyBytesRoundTripAndSurviveEdits) {
  for (unsigned seed = 1; seed <= 50; ++seed) {
    std::string bytes = randomBytes(seed, 4096);
    Document doc = Document::parse(bytes);
    ASSERT_EQ(doc.serialize(), bytes) << seed;
    for (std::string_view section : doc.sections()) {
      std::vector<std::string_view> keys = doc.keys(section);
      std::string name(section), key = keys.empty() ? "New" : std::string(keys.front());
      if (!Document::validSection(name) || !Document::validKey(key)) continue;
      Document edited = Document::parse(bytes);
      edited.set(name, key, "value");
      Document reread = Document::parse(edited.serialize());
      std::string_view got;
      ASSERT_TRUE(reread.find(name, key, &got)) << seed;
      EXPECT_EQ(got, "value") << seed;
      edited.removeSection(name);
      reread = Document::parse(edited.serialize());
      EXPECT_FALSE(reread.find(name, key, &got)) << seed;
    }
  }
}

class ProfileRobust : public TempDirTest {
 protected:
  // The names in the test's directory, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Binary garbage with NULs, 10,000 keys, a 1 MB line and no final newline:
// reads work, and a write changes only its own line.
TEST_F(ProfileRobust, GarbageFileReadsAndWrites) {
  std::string keys;
  for (int i = 0; i < 10000; ++i) keys += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  const std::string original = randomBytes(7, 65536) + "\n[Tarvek]\n" + keys +
                               std::string(1 << 20, 'x') + "\n[Last]\nFound = yes";
  writeIni(original);

  char buf[1024];
  EXPECT_EQ(GetProfileString("last", "found", "", buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "yes");
  EXPECT_EQ(GetProfileInt("Tarvek", "Key9999", -1), 9999);
  EXPECT_EQ(GetProfileString("Tarvek", nullptr, "", buf, sizeof buf), int(sizeof buf) - 2);
  EXPECT_STREQ(buf, "Key0");
  for (int i = 0; i < 34; ++i)  // what start-up does, many times over
    EXPECT_EQ(GetProfileInt("Tarvek", ("Key" + std::to_string(i * 277)).c_str(), -1), i * 277);

  EXPECT_TRUE(WriteProfileString("Tarvek", "key5000", "changed"));
  std::string want = original;
  want.replace(want.find("\nKey5000=5000\n"), 14, "\nKey5000=changed\n");
  EXPECT_EQ(readIni(), want);
  EXPECT_EQ(GetProfileString("Tarvek", "Key5000", "", buf, sizeof buf), 7);
}

// A writer killed at any moment leaves the old or the new file, whole.
TEST_F(ProfileRobust, KilledWriterLeavesAWholeFile) {
  const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
  auto version = [](const std::string& value) {
    return "; keep me\n[Tarvek]\nBig=" + value + "\nOther=1\n";
  };
  writeIni(version(a));
  std::mt19937 rng(42);
  for (int round = 0; round < 8; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      for (int i = 0; i < 100000; ++i) {
        WriteProfileString("Tarvek", "Big", (i % 2 ? a : b).c_str());
        if (i == 0) (void)!write(ready[1], "x", 1);
      }
      _exit(0);
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);  // at least one write has happened
    close(ready[0]);
    usleep(useconds_t(1000 + rng() % 20000));
    kill(child, SIGKILL);
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    std::string now = readIni();
    EXPECT_TRUE(now == version(a) || now == version(b)) << "round " << round << ", "
                                                          << now.size() << " bytes";
    std::vector<char> buf((1 << 20) + 2);
    EXPECT_EQ(GetProfileString("Tarvek", "Big", "", buf.data(), int(buf.size())), 1 << 20);
  }
  // What the killed writers left aside goes with the next save.
  EXPECT_TRUE(WriteProfileString("Tarvek", "Other", "2"));
  EXPECT_EQ(entries(), std::vector<std::string>{"WIN.INI"});
}

// Temporaries beside the profile: those whose writer is gone are removed at
// the first use of the profile (a new start) and at a save; a live writer's,
// other files and old-style temporaries that are recent stay.
TEST_F(ProfileRobust, StaleTemporariesOfEarlierSavesAreRemoved) {
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  pid_t alive = fork();
  if (alive == 0) {
    pause();
    _exit(0);
  }
  const std::string dead = ".WIN.INI." + std::to_string(gone) + ".a1B2c3";
  const std::string live = ".WIN.INI." + std::to_string(alive) + ".d4E5f6";
  const std::string recentOldStyle = ".WIN.INI.g7H8i9";
  const std::string other = ".WIN.INI.notes";
  writeIni("[S]\nK=1\n");
  for (const std::string& name : {dead, live, recentOldStyle, other}) writeFile(dir_ + "/" + name, "partial");

  // A new start: the profile at a path this process has not used yet.
  setenv("TARVEK_WININI", (dir_ + "/elsewhere.ini").c_str(), 1);
  char buf[8];
  GetProfileString("S", "K", "", buf, sizeof buf);
  setenv("TARVEK_WININI", ini_.c_str(), 1);
  GetProfileString("S", "K", "", buf, sizeof buf);
  EXPECT_EQ(entries(), (std::vector<std::string>{live, recentOldStyle, other, "WIN.INI"}));

  writeFile(dir_ + "/" + dead, "partial");
  EXPECT_TRUE(WriteProfileString("S", "K", "2"));
  EXPECT_EQ(entries(), (std::vector<std::string>{live, recentOldStyle, other, "WIN.INI"}));
  kill(alive, SIGKILL);
  waitpid(alive, nullptr, 0);
  EXPECT_TRUE(WriteProfileString("S", "K", "3"));
  EXPECT_EQ(entries(), (std::vector<std::string>{recentOldStyle, other, "WIN.INI"}));
}

}  // namespace
