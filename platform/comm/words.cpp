/*
 * Cuts a command line into words in one left-to-right pass; quoted, escaped and plain pieces that
 * touch are appended to the same word, so a'b c'"d" gives the single word ab cd.
 */
#include "comm/words.h"

namespace plat::comm {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Characters a backslash escapes inside double quotes.
bool escapableInDoubleQuotes(char c) {
  return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

}  // namespace

bool splitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool inWord = false;  // a word has begun (possibly empty, after '')
  size_t i = 0, n = line.size();
  while (i < n) {
    char c = line[i];
    if (isBlank(c)) {
      // Only the first blank of a run finds inWord set, so repeated or leading blanks add no empty
      // words.
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '\'') {
      size_t end = line.find('\'', i + 1);
      if (end == std::string::npos) { words.clear(); return false; }
      word.append(line, i + 1, end - i - 1);
      inWord = true;
      i = end + 1;
    } else if (c == '"') {
      ++i;
      for (;;) {
        if (i >= n) { words.clear(); return false; }
        char d = line[i];
        if (d == '"') { ++i; break; }
        // A backslash that ends the line is added as it stands, and the next turn fails as an
        // unclosed quote.
        if (d == '\\' && i + 1 < n && escapableInDoubleQuotes(line[i + 1])) {
          if (line[i + 1] != '\n') word += line[i + 1];
          i += 2;
        } else {
          word += d;
          ++i;
        }
      }
      inWord = true;
    } else if (c == '\\') {
      if (i + 1 >= n) {
        word += '\\';
        inWord = true;
        ++i;
      } else if (line[i + 1] == '\n') {
        // inWord keeps its value, so a continuation between blanks makes no empty word.
        i += 2;  // line continuation: nothing, not even a word boundary
      } else {
        word += line[i + 1];
        inWord = true;
        i += 2;
      }
    } else {
      word += c;
      inWord = true;
      ++i;
    }
  }
  // No blank follows the last word to push it.
  if (inWord) words.push_back(word);
  return true;
}

}  // namespace plat::comm
