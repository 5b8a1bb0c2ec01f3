// The program's entry point: the command line, then everything else starts
// in WinMain.
#include <cstdio>

#include "shell/cmdline.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  int exitCode = ParseCommandLine(argc, argv, stdout, stderr);
  if (exitCode >= 0) return exitCode;
  return WinMain(GetProgramInstance(), nullptr, (LPSTR) "", SW_SHOWNORMAL);
}
