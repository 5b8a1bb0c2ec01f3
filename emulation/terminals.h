// What the emulation's files share: the two scanners with their rule lists
// and start conditions, and the two key translators. The rest of the
// program reaches them only through emulator.h.
#pragma once

#include "emulation/rules.h"

// ---- VT100 ------------------------------------------------------------------
namespace vt100 {
enum CONDITION : INT16 {
  TEXT = 0,
  ESCAPE = 2,         // after ESC, in any condition
  CSI = 4,            // after ESC [
  HASH = 6,           // after ESC #
  SCS_G0 = 8,         // after ESC (
  SCS_G1 = 10,        // after ESC )
  PARAM = 12,         // a parameter is being read
  PARAM_END = 14,     // a parameter ended
  DEC = 16,           // after ESC [ ?
  DEC_PARAM = 18,     // a DEC private parameter is being read
  DEC_PARAM_END = 20, // a DEC private parameter ended
  ESC_INTER = 22,     // after ESC and an intermediate character that names no sequence here
  CSI_IGNORE = 24,    // a control sequence this terminal does not have, up to its final
};
inline constexpr int kConditions = 13;
}  // namespace vt100

extern const RULELIST kVt100Rules;
extern SCANNER vt100Scanner;
INT16 ScanVt100();
void TranslateVt100Key(WORD command);

// ---- VT52 -------------------------------------------------------------------
namespace vt52 {
enum CONDITION : INT16 {
  TEXT = 0,
  ESCAPE = 2,  // after ESC in TEXT
  ROW = 4,     // after ESC Y
  COLUMN = 8,  // after ESC Y and the row character
};
inline constexpr int kConditions = 5;  // values 0, 2, 4, 6 (unused), 8
}  // namespace vt52

extern const RULELIST kVt52Rules;
extern SCANNER vt52Scanner;
INT16 ScanVt52();
void TranslateVt52Key(WORD command);
