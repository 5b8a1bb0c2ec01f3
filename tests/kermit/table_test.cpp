// The state table, checked by what the engine needs of it rather than cell
// by cell: every state acts on the engine's own events, alike; on exactly
// the packets that the state waits for, each with an action of its own;
// and on nothing else, which is the unrecognised-packet action.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "kermit/engine.h"

namespace krmtest {
namespace {

constexpr int kStates = KRM_STATES;
constexpr int kInputs = KRM_INPUTS;
constexpr int kUnrecognized = KA_UNRECOGNIZED;
constexpr int kLastAction = KA_LAST;

// The engine's own events, which share the table's columns with the packet
// types: no packet yet, an error (a packet or the engine's own), start
// sending, start receiving, send the Send-Init.
const std::string kEvents = "$Esvw";

// The packets each state waits for. Receiving: the Send-Init, a file
// header or the end of transmission, data or the end of the file. Sending:
// the acknowledgement of the packet outstanding (a NAK of the next packet
// reaches the table as one; any other NAK has the engine resend, and the
// table sees no packet).
std::string WaitsFor(int state) {
  switch (state) {
    case KS_RECV_INIT: return "S";
    case KS_RECV_FILE: return "FB";
    case KS_RECV_DATA: return "DZ";
    case KS_SEND_INIT: case KS_SEND_FILE: case KS_SEND_DATA: case KS_SEND_EOF: case KS_SEND_EOT: return "Y";
    default: return "";
  }
}

bool IsAction(int a) { return a >= 1 && a <= kLastAction; }

TEST(StateTable, EveryStateActsOnTheEnginesEventsAlike) {
  std::set<int> actions;
  for (char e : kEvents) {
    int a = KrmAction(KS_IDLE, e);
    EXPECT_TRUE(IsAction(a) && a != kUnrecognized) << "event " << e;
    for (int state = KS_IDLE + 1; state < kStates; ++state)
      EXPECT_EQ(KrmAction(state, e), a) << state << " " << e;
    actions.insert(a);
  }
  EXPECT_EQ(actions.size(), kEvents.size()) << "two events share an action";
}

TEST(StateTable, EveryStateActsOnExactlyThePacketsItWaitsFor) {
  std::map<int, std::pair<int, int>> cellOf;  // action -> the cell that has it
  for (char e : kEvents) cellOf[KrmAction(KS_IDLE, e)] = {-1, e};
  for (int state = 0; state < kStates; ++state) {
    for (int input = 1; input < kInputs; ++input) {
      int a = KrmAction(state, input);
      EXPECT_EQ(a, kKrmStateTable[state * kInputs + input]) << "the table and KrmAction differ";
      if (kEvents.find(static_cast<char>(input)) != std::string::npos) continue;
      bool waited = WaitsFor(state).find(static_cast<char>(input)) != std::string::npos;
      if (!waited) {
        EXPECT_EQ(a, kUnrecognized) << "state " << state << " acts on " << input;
        continue;
      }
      ASSERT_TRUE(IsAction(a) && a != kUnrecognized) << "state " << state << " ignores " << char(input);
      auto [it, fresh] = cellOf.emplace(a, std::pair{state, input});
      EXPECT_TRUE(fresh) << "action " << a << " of state " << state << " on " << char(input)
                         << " also serves state " << it->second.first << " on " << char(it->second.second);
    }
  }
  // Every action but the unrecognised one is reached from some cell.
  for (int a = 1; a < kUnrecognized; ++a) EXPECT_TRUE(cellOf.count(a)) << "action " << a << " is never taken";
}

TEST(StateTable, NoEventAndInputsOutsideTheTable) {
  for (int state = 0; state < kStates; ++state) {
    // Input 0 is no event: the engine asks again.
    EXPECT_FALSE(IsAction(KrmAction(state, 0))) << state;
    // A type byte of 128 or more, or a negative one, is a type the table
    // does not know.
    for (int input : {-1, 128, 200, 255, 1000})
      EXPECT_EQ(KrmAction(state, input), kUnrecognized) << state << " " << input;
  }
  // A state outside the table takes no action on anything.
  for (int state : {-1, kStates, 100})
    for (int input : {0, int{'S'}, int{'Y'}, int{'$'}, 200})
      EXPECT_FALSE(IsAction(KrmAction(state, input))) << state << " " << input;
}

}  // namespace
}  // namespace krmtest
