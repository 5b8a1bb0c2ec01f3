// Every test program runs with the environment tests/CMakeLists.txt gives it:
// without the pinned fonts, the cell sizes the screen tests expect hold only on
// a machine that happens to have no other monospace fonts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(TestEnvironment, EveryVariableReachesTheTests) {
  for (const char* name : {"QT_QPA_PLATFORM", "FONTCONFIG_FILE", "TARVEK_TEST_DATA"}) {
    const char* value = std::getenv(name);
    EXPECT_TRUE(value && *value) << name << " is not set";
  }
  const char* fonts = std::getenv("FONTCONFIG_FILE");
  EXPECT_TRUE(fonts && std::string(fonts).ends_with("/tests/fonts.conf")) << (fonts ? fonts : "");
}
