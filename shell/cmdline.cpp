/*
 * Turns the argument list into runOptions, one global that is reset at the start of each parse, so
 * nothing carries over from an earlier call. getopt_long supplies the options one at a time, and
 * what is left over is taken as PORT. A bad argument ends the parse at once through BadUsage,
 * whose 2 becomes the exit code. PORT is stored as written, with no check here of its form.
 */
#include "shell/cmdline.h"

#include <getopt.h>
#include <stdlib.h>
#include <strings.h>

#include <cerrno>
#include <iterator>

#include "resources/version.h"
#include "shell/settings.h"

RUNOPTIONS runOptions;

namespace {

const char kHelp[] =
    "Usage: tarvek [OPTIONS] [PORT]\n"
    "A VT100/VT52 terminal on a serial line, with Kermit file transfer.\n"
    "\n"
    "PORT is COM1 or COM2, or what a [ports] value of WIN.INI may be: a device\n"
    "such as /dev/ttyUSB0 or /dev/serial/by-id/NAME, pty:COMMAND ARGS (a program\n"
    "on a pseudo-terminal), or tcp:HOST:PORT. A device or target becomes COM1's\n"
    "for this run only. Without PORT the profile decides.\n"
    "\n"
    "Options:\n"
    "  -b, --speed N     the line speed for this run: 110, 134 (134.5), 300, 600,\n"
    "                    1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200\n"
    "      --profile FILE  the profile to use instead of ~/.config/tarvek/WIN.INI\n"
    "                    (as TARVEK_WININI does)\n"
    "  -h, --help        show this help and exit\n"
    "  -V, --version     show the version and exit\n"
    "\n"
    "Nothing given here is written to the profile, unless settings are saved\n"
    "from a dialog (and then only what that dialog saves).\n";

// 'p' is missing from the short option string, so the profile has a long form only. The all-zero
// entry ends the table for getopt_long.
const option kOptions[] = {
    {"speed", required_argument, nullptr, 'b'},
    {"profile", required_argument, nullptr, 'p'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

int BadUsage(std::FILE* err, const std::string& line) {
  std::fprintf(err, "tarvek: %s\nTry 'tarvek --help' for more information.\n", line.c_str());
  return 2;
}

// One of the speeds the Modem dialog offers, written as a plain number.
bool ReadSpeed(const char* text, LONG* speed) {
  // strtol sets errno on overflow but doesn't clear it on success.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // Refuses text without digits and anything after the number: "134.5" stops at the point, so that
  // speed must be given as 134.
  if (errno || end == text || *end) return false;
  for (LONG rate : kBaudRates)
    if (rate == v) {
      *speed = rate;
      return true;
    }
  return false;
}

// The option as the user wrote it, for a message.
std::string Written(char** argv, int index) {
  // Drops a value joined by "=": "--speed=9" gives "--speed".
  std::string arg = argv[index] ? argv[index] : "";
  size_t eq = arg.find('=');
  return arg.rfind("--", 0) == 0 && eq != std::string::npos ? arg.substr(0, eq) : arg;
}

}  // namespace

BOOL IsPortName(const std::string& text) {
  // The length test comes first, so text[3] exists; "com3" passes, "COM10" doesn't.
  return text.size() == 4 && strncasecmp(text.c_str(), "COM", 3) == 0 && text[3] >= '1' && text[3] <= '9';
}

int ParseCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  runOptions = RUNOPTIONS{};
  optind = 0;  // a full restart of getopt, also for a second call
  // Silences getopt's own messages, leaving the wording to BadUsage.
  opterr = 0;
  // Options and PORT in any order, as GNU programs take them ("--" ends
  // the options).
  for (;;) {
    // The leading ":" makes a missing value come back as ':' instead of '?'.
    int c = getopt_long(argc, argv, ":b:hV", kOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'b':
        if (!ReadSpeed(optarg, &runOptions.speed))
          return BadUsage(err, std::string("'") + optarg + "' is not a speed the Modem dialog offers");
        break;
      case 'p':
        if (!*optarg) return BadUsage(err, "--profile needs a file name");
        // Replaces a value already in the environment, and stays set even if a later argument is
        // refused.
        setenv("TARVEK_WININI", optarg, 1);
        break;
      case 'h':
        std::fputs(kHelp, out);
        return 0;
      case 'V':
        std::fprintf(out, "tarvek %s\n", kTarvekVersion);
        return 0;
      case ':':
        return BadUsage(err, "option '" + Written(argv, optind - 1) + "' needs a value");
      default:
        // optopt holds an unknown short letter, but is 0 for an unknown long name, which is then
        // taken from argv.
        if (optopt) return BadUsage(err, std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        return BadUsage(err, "unknown option '" + Written(argv, optind - 1) + "'");
    }
  }
  if (optind < argc) {
    runOptions.port = argv[optind++];
    // An empty PORT would otherwise look like none given.
    if (runOptions.port.empty()) return BadUsage(err, "PORT is empty");
  }
  if (optind < argc) return BadUsage(err, std::string("more than one PORT given ('") + argv[optind] + "')");
  return -1;
}
