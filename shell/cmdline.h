// The command line: tarvek [OPTIONS] [PORT]. What it asks for holds for
// this run only and is never written to the profile by itself.
#pragma once

#include <cstdio>
#include <string>

#include "plat/types.h"

struct RUNOPTIONS {
  std::string port;  // PORT: a port name (COM1, COM2) or a target for COM1; "" for none
  LONG speed = 0;    // -b/--speed: the line speed of this run; 0 for the profile's
};

extern RUNOPTIONS runOptions;

// Reads the arguments into runOptions (and --profile into TARVEK_WININI).
// Returns -1 when the program is to run; otherwise the exit code: 0 after
// --help or --version (written to `out`), 2 after bad usage (one line and
// the hint to --help on `err`).
int ParseCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

// TRUE for COM1 .. COM9, as a port name on the command line.
BOOL IsPortName(const std::string& text);
