// The engine's state table: for each of the 9 states a row of 128 action
// numbers, indexed by the input (a packet type or an internal event).
// Written as rules: what every row holds, then the cells where a state
// expects its packet.
#include "kermit/krm.h"

namespace {

constexpr int kStates = 9;
constexpr int kInputs = 128;
constexpr INT16 kUnrecognized = 16;

struct Cell {
  int state;  // -1: every row
  int input;
  INT16 action;
};

constexpr Cell kCells[] = {
    // Every row.
    {-1, '$', 14},  // no packet yet: wait for more input
    {-1, 'E', 15},  // error packet: end with its text
    {-1, 's', 1},   // start sending
    {-1, 'v', 3},   // start receiving
    {-1, 'w', 2},   // send the Send-Init
    // Receiving.
    {1, 'S', 9},    // Send-Init: acknowledge with ours
    {2, 'F', 10},   // file header: create the file
    {2, 'B', 13},   // end of transmission
    {3, 'D', 11},   // data: write it
    {3, 'Z', 12},   // end of file: close it
    // Sending: each acknowledgement moves on.
    {4, 'Y', 4},    // of the Send-Init: open the first file
    {5, 'Y', 5},    // of a file header: first data
    {6, 'Y', 6},    // of data: more data or end of file
    {7, 'Y', 7},    // of an end of file: next file or end of transmission
    {8, 'Y', 8},    // of the end of transmission: done
};

constexpr std::array<INT16, kStates * kInputs> Build() {
  std::array<INT16, kStates * kInputs> t{};
  for (int s = 0; s < kStates; ++s) {
    for (int i = 0; i < kInputs; ++i) t[s * kInputs + i] = kUnrecognized;
    // Input 0 is never an action (the last row holds 0, the others -1).
    t[s * kInputs] = s == kStates - 1 ? 0 : -1;
  }
  for (const Cell& c : kCells)
    for (int s = 0; s < kStates; ++s)
      if (c.state < 0 || c.state == s) t[s * kInputs + c.input] = c.action;
  return t;
}

}  // namespace

constexpr std::array<INT16, kStates * kInputs> kKrmStateTable = Build();

int KrmAction(int state, int input) {
  if (state < 0 || state >= kStates) return 0;
  // A type byte of 128 or more is outside the table: unrecognised.
  if (input < 0 || input >= kInputs) return kUnrecognized;
  return kKrmStateTable[state * kInputs + input];
}
