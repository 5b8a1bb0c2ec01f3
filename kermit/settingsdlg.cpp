// The protocol-settings and packet-parameters dialogs.
#include "kermit/krm.h"

int KrmProtocolDialog(HWND) { return 0; }
int KrmPacketsDialog(HWND) { return 0; }
