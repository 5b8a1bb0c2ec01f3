/*
 * Checks that splitWords breaks a command line into words by shell quoting and backslash rules,
 * while variables, globs, backquotes and # stay plain text.
 */
#include <gtest/gtest.h>

#include "platform/comm/words.h"

namespace {

TEST(SplitWords, AsAShellSplitsWithoutExpanding) {
  using V = std::vector<std::string>;
  struct Case {
    const char* line;
    V words;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"/bin/bash -l", {"/bin/bash", "-l"}},
      {"  a   b\tc\n", {"a", "b", "c"}},
      {"sh -c 'stty raw -echo; cat FILE'", {"sh", "-c", "stty raw -echo; cat FILE"}},
      {"'a b'c\"d e\"f", {"a bcd ef"}},
      {"a '' b \"\"", {"a", "", "b", ""}},
      {"'\\n' '\"'", {"\\n", "\""}},
      {"\"a\\\"b\" \"\\\\\" \"\\$x\" \"\\q\"", {"a\"b", "\\", "$x", "\\q"}},
      {"a\\ b \\'c \\\\", {"a b", "'c", "\\"}},
      {"ab\\\ncd", {"abcd"}},
      {"end\\", {"end\\"}},
      {"$HOME ~ *.c `x` #c", {"$HOME", "~", "*.c", "`x`", "#c"}},
  };
  for (const Case& c : cases) {
    V got;
    EXPECT_TRUE(plat::comm::splitWords(c.line, got)) << c.line;
    EXPECT_EQ(got, c.words) << c.line;
  }
  // The third line ends in an escaped quote, so its opening quote is never closed. The vector
  // starts with a word to show that a failed split empties it.
  for (const char* bad : {"'open", "a \"open", "\"a\\\""}) {
    V got{"x"};
    EXPECT_FALSE(plat::comm::splitWords(bad, got)) << bad;
    EXPECT_TRUE(got.empty());
  }
}

}  // namespace
