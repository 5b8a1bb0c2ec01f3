// What both terminals do alike: the control characters, acted on wherever
// they arrive, also in the middle of an escape sequence, which then goes
// on (a run of one of them is one request with its count); text; and the
// keypad modes.
#include "emulation/host.h"
#include "emulation/terminals.h"

int AnswerEnq(SCANNER& s) {
  if (termModes.autoAnswerback)
    for (int i = 0; i < s.tokenLen; ++i) SendAnswerback();
  return 0;
}

int RingBell(SCANNER& s) {
  if (termModes.warningBell)
    for (int i = 0; i < s.tokenLen; ++i) MessageBeep(0);
  return 0;
}

int Backspace(SCANNER& s) {
  ScreenCommand(STCMD_BACKSPACE, s.tokenLen);
  return 0;
}

int HorizontalTab(SCANNER& s) {
  ScreenCommand(STCMD_TAB, s.tokenLen);
  return 0;
}

int LineFeed(SCANNER& s) {
  ScreenCommand(termModes.autoLfCr ? STCMD_NEWLINE : STCMD_INDEX, s.tokenLen);
  return 0;
}

int CarriageReturn(SCANNER& s) {
  ScreenCommand(STCMD_CR, s.tokenLen);
  return 0;
}

int Cancel(SCANNER& s) {
  s.startCond = 0;
  return 0;
}

int Substitute(SCANNER& s) {
  ScreenWrite(s.tokenBuf, s.tokenLen);
  s.startCond = 0;
  return 0;
}

int WriteText(SCANNER& s) {
  ScreenWrite(s.tokenBuf, s.tokenLen);
  return 0;
}

int Ignore(SCANNER&) { return 0; }

void KeypadApplication() { termModes.altKeypad = 1; }
void KeypadNumeric() { termModes.altKeypad = 0; }
