// The engine's state table: for each state a row of 128 actions, indexed by
// the input (a packet type or an internal event). Written as rules: what
// every row holds, then the cells where a state expects its packet.
#include "kermit/engine.h"

namespace {

constexpr int kEveryRow = -1;

struct Cell {
  int state;  // a KRMSTATE, or kEveryRow
  int input;
  KRMACTION action;
};

constexpr Cell kCells[] = {
    // Every row.
    {kEveryRow, '$', KA_WAIT},            // no packet yet: wait for more input
    {kEveryRow, 'E', KA_ERROR_RECEIVED},  // error packet: end with its text
    {kEveryRow, 's', KA_START_SEND},
    {kEveryRow, 'v', KA_START_RECEIVE},
    {kEveryRow, 'w', KA_SEND_INIT},
    // Receiving.
    {KS_RECV_INIT, 'S', KA_INIT_RECEIVED},  // acknowledged with ours
    {KS_RECV_FILE, 'F', KA_HEADER_RECEIVED},  // the file is created
    {KS_RECV_FILE, 'B', KA_EOT_RECEIVED},
    {KS_RECV_DATA, 'D', KA_DATA_RECEIVED},
    {KS_RECV_DATA, 'Z', KA_EOF_RECEIVED},
    // Sending: each acknowledgement moves on.
    {KS_SEND_INIT, 'Y', KA_INIT_ACKED},    // the first file is opened
    {KS_SEND_FILE, 'Y', KA_HEADER_ACKED},  // its first data
    {KS_SEND_DATA, 'Y', KA_DATA_ACKED},    // more data, or the end of the file
    {KS_SEND_EOF, 'Y', KA_EOF_ACKED},      // the next file, or the end of the batch
    {KS_SEND_EOT, 'Y', KA_EOT_ACKED},      // done
};

constexpr std::array<KRMACTION, KRM_STATES * KRM_INPUTS> Build() {
  std::array<KRMACTION, KRM_STATES * KRM_INPUTS> t{};
  for (int s = 0; s < KRM_STATES; ++s) {
    for (int i = 0; i < KRM_INPUTS; ++i) t[s * KRM_INPUTS + i] = KA_UNRECOGNIZED;
    // Input 0 is never an action (the last row holds none, the others one
    // that is no action either).
    t[s * KRM_INPUTS] = s == KRM_STATES - 1 ? KA_NONE : KA_NOT_AN_INPUT;
  }
  for (const Cell& c : kCells)
    for (int s = 0; s < KRM_STATES; ++s)
      if (c.state == kEveryRow || c.state == s) t[s * KRM_INPUTS + c.input] = c.action;
  return t;
}

}  // namespace

constexpr std::array<KRMACTION, KRM_STATES * KRM_INPUTS> kKrmStateTable = Build();

int KrmAction(int state, int input) {
  if (state < 0 || state >= KRM_STATES) return KA_NONE;
  // A type byte of 128 or more is outside the table: unrecognised.
  if (input < 0 || input >= KRM_INPUTS) return KA_UNRECOGNIZED;
  return kKrmStateTable[state * KRM_INPUTS + input];
}
