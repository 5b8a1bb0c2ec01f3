// Splitting a command line into words the way a POSIX shell splits them,
// without expanding anything: used for the host command of a pty: target.
#pragma once

#include <string>
#include <vector>

namespace plat::comm {

// Splits `line` into words. Blanks (space, tab, newline) outside quotes
// separate words. Inside single quotes every character is literal. Inside
// double quotes a backslash escapes only $ ` " \ and newline (and is kept
// before any other character). Outside quotes a backslash makes the next
// character literal; backslash-newline joins lines; a backslash at the very
// end stands for itself. Quotes that enclose nothing still make a word
// ('' is an empty word). $, `, *, ~ and # are plain characters.
// Returns false (and leaves `words` empty) when a quote is not closed.
bool splitWords(const std::string& line, std::vector<std::string>& words);

}  // namespace plat::comm
