// The VT100 emulator's own state and the actions that its two files share:
// the rule list and the escape, designation and shift actions are in
// vt100_rules.cpp; parameters and the control-sequence finals in
// vt100_csi.cpp.
#pragma once

#include "emulation/terminals.h"

// The parameter list of the current control sequence. Cleared only by ESC [.
struct PARAMS {
  INT16 values[16];
  INT16 last;       // index of the last stored parameter, -1 when none
  INT16 readIndex;  // where a walk over the values stands
  INT16 acc;        // the parameter being read: acc × 10 + digit, modulo 65536
};

extern PARAMS params;

void StartControlSequence();  // ESC [: all parameters cleared

// Actions of the parameter rules (vt100_csi.cpp).
int FirstDigit(SCANNER& s);          // a parameter begins
int FirstDecDigit(SCANNER& s);       // a DEC private parameter begins
int NextDigit(SCANNER& s);           // a parameter goes on
int EndParam(SCANNER& s);            // ";" after a parameter
int EndParamAndRescan(SCANNER& s);   // any other character after a parameter
int EndDecParam(SCANNER& s);         // ";" in a DEC private sequence
int EndDecParamAndRescan(SCANNER& s);
int FinalWithoutParams(SCANNER& s);  // ESC [ final
int FinalWithParams(SCANNER& s);     // ESC [ parameters final
int DecPrivateFinal(SCANNER& s);     // ESC [ ? parameters final

// Every ANSI and DEC private mode, and the keypad mode, as the terminal
// starts: from the saved settings (vt100_csi.cpp).
void ResetModes();
// G0 and G1 both the normal set, G0 invoked (vt100_rules.cpp).
void ResetCharacterSets();

// The terminal as a whole (vt100_terminal.cpp).
// DECREQTPARM 0 or 1: the line parameters reported; other requests nothing.
void ReportLineParameters(int request);
// RIS: the terminal state reset as at start-up; the settings stay.
void ResetTerminal();
