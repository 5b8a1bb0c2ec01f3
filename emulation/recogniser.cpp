// The recogniser of a rule list, built once when a scanner is first used.
//
// Every token of a rule is either one character of its class or a run of
// them, so the set of rules that can still match after some characters is
// all a state needs to know: rules that have not yet read their character
// (only in a start state) and rules inside their token (every one of them
// has matched what was read, so each such state accepts). Longest match
// and rule order then follow from the engine walking the states: it keeps
// the last accepting state and takes that state's first rule.
#include <map>
#include <utility>

#include "emulation/rules.h"

namespace {

// A state of the construction: rules before their first character, rules
// inside their token.
using ITEMS = std::pair<uint64_t, uint64_t>;

ITEMS Step(const RULELIST& list, ITEMS from, int c) {
  uint64_t inside = 0;
  for (int r = 0; r < list.count; ++r) {
    const RULE& rule = list.rules[r];
    if (!rule.chars.Has(c)) continue;
    uint64_t bit = uint64_t{1} << r;
    bool starts = from.first & bit;
    bool continues = (from.second & bit) && rule.shape == TOKEN_RUN;
    if (starts || continues) inside |= bit;
  }
  return {0, inside};
}

int FirstRule(uint64_t rules) {
  for (int r = 0; r < kMaxRules; ++r)
    if (rules & (uint64_t{1} << r)) return r;
  return -1;
}

RECOGNISER Refused(const char* why) {
  RECOGNISER rec;
  rec.refused = why;
  return rec;
}

// The longest range of seven-bit characters that keep `state` where it is
// (text is nearly always seven-bit; the scanner's quick step needs the range
// below 128).
void AddRunRange(RECOGNISER& rec, int state) {
  const BYTE* row = rec.next.data() + state * 256;
  int bestLo = 1, bestHi = 0;
  for (int c = 1; c < 128;) {
    if (row[c] != state) {
      ++c;
      continue;
    }
    int hi = c;
    while (hi + 1 < 128 && row[hi + 1] == state) ++hi;
    if (hi - c > bestHi - bestLo) bestLo = c, bestHi = hi;
    c = hi + 1;
  }
  rec.runLo.push_back(static_cast<BYTE>(bestLo));
  rec.runHi.push_back(static_cast<BYTE>(bestHi));
}

}  // namespace

RECOGNISER BuildRecogniser(const RULELIST& list) {
  if (list.count > kMaxRules) return Refused("more rules than a state holds");
  if (list.conditions > kMaxConditions) return Refused("more start conditions than a rule holds");
  RECOGNISER rec;
  std::map<ITEMS, int> number;
  std::vector<ITEMS> items;
  auto stateOf = [&](ITEMS set) {
    auto [at, added] = number.emplace(set, static_cast<int>(items.size()));
    if (added) items.push_back(set);
    return at->second;
  };
  stateOf({0, 0});  // the jam state is state 0
  for (int cond = 0; cond < list.conditions; ++cond) {
    uint64_t active = 0;
    for (int r = 0; r < list.count; ++r)
      if (list.rules[r].conditions & (uint32_t{1} << cond)) active |= uint64_t{1} << r;
    rec.start.push_back(static_cast<BYTE>(stateOf({active, 0})));
  }
  // Every state's row; states found on the way are appended and done in turn.
  // (The two rule lists make 62 and 29 states.) A state number is a byte:
  // a row that found a state past kMaxStates refuses the list, so no number
  // cut short is ever used.
  for (size_t s = 0; s < items.size(); ++s) {
    rec.next.resize((s + 1) * 256);
    for (int c = 0; c < 256; ++c)
      rec.next[s * 256 + c] = static_cast<BYTE>(stateOf(Step(list, items[s], c)));
    if (items.size() > kMaxStates) return Refused("more than 255 states");
  }
  rec.states = static_cast<int>(items.size());
  for (int r = 0; r < list.count; ++r) rec.action.push_back(list.rules[r].action);
  for (size_t s = 0; s < items.size(); ++s) {
    rec.rule.push_back(static_cast<INT16>(FirstRule(items[s].second)));
    bool ends = true;
    for (int c = 0; c < 256; ++c) ends = ends && rec.next[s * 256 + c] == kJamState;
    rec.ends.push_back(ends);
    AddRunRange(rec, static_cast<int>(s));
  }
  return rec;
}
