// A small stand-in for the terminal emulators, until they exist: printable
// runs are written, CR, LF, BS and HT move the cursor, every other byte is
// dropped. Both terminal types behave alike and no key is translated.
#include <cstdio>

#include "emulation/emulator.h"
#include "screen/screen.h"
#include "shell/serial.h"
#include "shell/shell.h"

EMULATOR emulator;

namespace {

struct CONTROLCODE {
  BYTE code;
  WPARAM (*command)();
};

WPARAM CarriageReturn() { return STCMD_CR; }
WPARAM LineFeed() { return shell.curAutoLfCr ? STCMD_NEWLINE : STCMD_INDEX; }
WPARAM Backspace() { return STCMD_BACKSPACE; }
WPARAM Tab() { return STCMD_TAB; }

const CONTROLCODE kControls[] = {
    {13, CarriageReturn}, {10, LineFeed}, {8, Backspace}, {9, Tab}};

bool Printable(int c) { return c >= 32 && c < 127; }

// Writes the run that starts with `first` and takes every printable byte after it.
void WriteRun(int first) {
  BYTE run[RX_BUFFER_SIZE];
  int n = 0;
  run[n++] = static_cast<BYTE>(first);
  for (int c; n < RX_BUFFER_SIZE && (c = ReadInputByte()) >= 0;) {
    if (!Printable(c)) {
      UnreadInputByte();
      break;
    }
    run[n++] = static_cast<BYTE>(c);
  }
  SendMessage(shell.hwndScreen, STM_WRITE, n, reinterpret_cast<LPARAM>(run));
}

void Control(int c) {
  for (const CONTROLCODE& k : kControls)
    if (k.code == c) SendMessage(shell.hwndScreen, STM_COMMAND, k.command(), 1);
}

INT16 StandInScan() {
  for (int c; (c = ReadInputByte()) >= 0;) {
    if (Printable(c))
      WriteRun(c);
    else
      Control(c);
  }
  AtEndOfInput();  // always "stop": the block is used up
  return 0;
}

void NoKey(WORD) {}

}  // namespace

void SelectEmulator(int type) {
  emulator.curTermType = static_cast<INT16>(type == TERM_VT52 ? TERM_VT52 : TERM_VT100);
  emulator.scan = StandInScan;
  emulator.translateKey = NoKey;
  emulator.inputMask = 127;
}

INT16 ScanInput() { return emulator.scan ? emulator.scan() : 0; }

void TranslateKey(WORD command) {
  if (emulator.translateKey) emulator.translateKey(command);
}

int ReadInputByte() {
  INPUTCURSOR* in = shell.inputCursor;
  if (!in || in->count <= 0) return -1;
  --in->count;
  return *in->next++ & emulator.inputMask;
}

void UnreadInputByte() {
  INPUTCURSOR* in = shell.inputCursor;
  ++in->count;
  --in->next;
}

int AtEndOfInput() { return 1; }

void SendIdentify(int type) {
  static const char vt52[] = "\033/Z";
  static const char vt100[] = "\033[?1;0c";
  if (type == TERM_VT52)
    SendToLine(reinterpret_cast<const BYTE*>(vt52), sizeof vt52 - 1);
  else if (type == TERM_VT100)
    SendToLine(reinterpret_cast<const BYTE*>(vt100), sizeof vt100 - 1);
}

void SendCursorReport(LONG position) {
  char report[24];
  int n = std::snprintf(report, sizeof report, "\033[%d;%dR", static_cast<INT16>(LOWORD(position)),
                        static_cast<INT16>(HIWORD(position)));
  SendToLine(reinterpret_cast<const BYTE*>(report), n);
}
