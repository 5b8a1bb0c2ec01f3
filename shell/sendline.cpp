// The terminal's output: to the port and, with local echo, back through the
// active scanner as if it had been received.
//
// A scanner is not re-entrant. A reply made inside a scanner action (an
// identify answer, a report, the answerback) would re-enter it in the middle
// of that action, so its echo is queued and scanned once the scanner has
// returned.
#include <cstring>

#include "emulation/emulator.h"
#include "emulation/host.h"
#include "shell/input.h"
#include "shell/serial.h"
#include "shell/shell.h"

namespace {

constexpr int kEchoQueueSize = 1024;
// Echoes that make echoes (an answerback that holds ENQ, with automatic
// answerback on) must not go round for ever.
constexpr int kMaxEchoRounds = 8;

BYTE echoQueue[kEchoQueueSize];
int echoQueued = 0;

void QueueEcho(const BYTE* bytes, int count) {
  int room = kEchoQueueSize - echoQueued;
  if (count > room) count = room;
  std::memcpy(echoQueue + echoQueued, bytes, count);
  echoQueued += count;
}

// Scans echoed bytes in pieces no larger than a receive block. When they
// switch the emulator, the rest is not scanned.
void ScanEcho(const BYTE* bytes, int count) {
  INPUTCURSOR* saved = emulationHost.input;
  emulationHost.input = &shell.echoCursor;
  emulationHost.scanning = TRUE;
  for (int done = 0; done < count;) {
    int piece = count - done < RX_BUFFER_SIZE ? count - done : RX_BUFFER_SIZE;
    shell.echoCursor.next = const_cast<BYTE*>(bytes + done);
    shell.echoCursor.count = static_cast<INT16>(piece);
    done += piece;
    if (ScanInput()) break;
  }
  emulationHost.scanning = FALSE;
  emulationHost.input = saved;
}

}  // namespace

void SendToLine(const BYTE* bytes, int count) {
  if (!bytes || count <= 0) return;
  // What the user sends brings the view back from the history.
  SendMessage(shell.hwndScreen, STM_VIEW, STVIEW_BACK, 0);
  if ((shell.lineState & LS_SEND) && shell.commId >= 0) WriteComm(shell.commId, bytes, count);
  if (!(shell.lineState & LS_ECHO)) return;
  if (emulationHost.scanning) {
    QueueEcho(bytes, count);
    return;
  }
  ScanEcho(bytes, count);
  RunPendingEcho();
}

void RunPendingEcho() {
  if (emulationHost.scanning) return;
  for (int round = 0; echoQueued > 0 && round < kMaxEchoRounds; ++round) {
    BYTE block[kEchoQueueSize];
    int n = echoQueued;
    std::memcpy(block, echoQueue, n);
    echoQueued = 0;
    ScanEcho(block, n);
  }
  echoQueued = 0;
}

// The screen's caret stays hidden while the block changes the screen, and
// is shown (its blink begun again) once after it rather than around each of
// the screen's requests; a caret the screen made meanwhile is as it was made.
void ScanReceivedBlock(INPUTCURSOR& rx) {
  UINT16 made = shell.screen.caretsMade;
  BOOL hidden = shell.hwndScreen && HideCaret(shell.hwndScreen);
  emulationHost.input = &rx;
  emulationHost.scanning = TRUE;
  while (ScanInput()) {
  }
  emulationHost.scanning = FALSE;
  RunPendingEcho();
  emulationHost.input = &rx;
  if (hidden && shell.screen.caretsMade == made) ShowCaret(shell.hwndScreen);
}
