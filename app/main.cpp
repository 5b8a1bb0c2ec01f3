// The program's entry point: everything else starts in WinMain.
#include "shell/shell.h"

int main() { return WinMain(GetProgramInstance(), nullptr, (LPSTR) "", SW_SHOWNORMAL); }
