// Line ends at the edge between the program and the desktop. The program's
// text (CF_TEXT, as on Windows) ends its lines with CR LF;
// Linux programs end them with LF alone. Every text that crosses to or from
// the desktop (the clipboard, the primary selection) passes these two.
#pragma once

#include <string>
#include <string_view>

namespace plat::core {

// Desktop text to the program's: each LF that no CR precedes becomes CR LF;
// CR LF pairs and lone CRs stay as they are.
inline std::string toProgramLineEnds(std::string_view desktop) {
  std::string out;
  out.reserve(desktop.size() + desktop.size() / 16);
  for (size_t i = 0; i < desktop.size(); ++i) {
    if (desktop[i] == '\n' && (i == 0 || desktop[i - 1] != '\r')) out += '\r';
    out += desktop[i];
  }
  return out;
}

// The program's text to the desktop's: each CR LF becomes LF; lone CRs and
// LFs stay as they are.
inline std::string toDesktopLineEnds(std::string_view program) {
  std::string out;
  out.reserve(program.size());
  for (size_t i = 0; i < program.size(); ++i)
    if (!(program[i] == '\r' && i + 1 < program.size() && program[i + 1] == '\n')) out += program[i];
  return out;
}

}  // namespace plat::core
