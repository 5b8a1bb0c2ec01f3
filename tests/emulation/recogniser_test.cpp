// The engine and its recogniser cut input into exactly the tokens that a
// direct reading of each rule list gives: in every start condition, the
// longest match, ties to the rule listed first. The engine runs here with
// the real rule lists whose actions only record the token and its rule.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "emulation/terminals.h"
#include "shell/input.h"
#include "shell/state.h"

namespace {

struct TOKEN {
  int rule;
  std::string text;
  bool operator==(const TOKEN&) const = default;
};

std::ostream& operator<<(std::ostream& o, const TOKEN& t) {
  o << "rule " << t.rule << " [";
  for (unsigned char c : t.text) o << static_cast<int>(c) << " ";
  return o << "]";
}

std::vector<TOKEN> recorded;

template <int R>
int Record(SCANNER& s) {
  recorded.push_back({R, std::string(reinterpret_cast<const char*>(s.tokenBuf), s.tokenLen)});
  return 0;
}

template <size_t... I>
constexpr std::array<ACTIONPROC, sizeof...(I)> Recorders(std::index_sequence<I...>) {
  return {Record<static_cast<int>(I)>...};
}
constexpr auto kRecorders = Recorders(std::make_index_sequence<64>());

// The rule list read directly: the rule that matches the longest prefix of
// `w`, the first such rule on a tie; length 0 when none does.
std::pair<int, int> LongestMatch(const RULELIST& list, int cond, std::string_view w) {
  int length = 0, rule = -1;
  for (int r = 0; r < list.count; ++r) {
    const RULE& k = list.rules[r];
    if (!(k.conditions & (1u << cond))) continue;
    int n = 0;
    while (n < static_cast<int>(w.size()) && k.chars.Has(static_cast<unsigned char>(w[n])) &&
           (n == 0 || k.shape == TOKEN_RUN))
      ++n;
    if (n > length) length = n, rule = r;
  }
  return {length, rule};
}

// Tokens of `w` by the direct reading, the condition held fixed; a
// character that no rule takes is dropped.
std::vector<TOKEN> DirectTokens(const RULELIST& list, int cond, std::string_view w) {
  std::vector<TOKEN> out;
  while (!w.empty()) {
    auto [length, rule] = LongestMatch(list, cond, w);
    if (length == 0) length = 1;
    else out.push_back({rule, std::string(w.substr(0, length))});
    w.remove_prefix(length);
  }
  return out;
}

class RecogniserTest : public ::testing::TestWithParam<const RULELIST*> {
 protected:
  void SetUp() override {
    const RULELIST& real = *GetParam();
    ASSERT_LE(real.count, 64);
    for (int r = 0; r < real.count; ++r) {
      spy_[r] = real.rules[r];
      spy_[r].action = kRecorders[r];
    }
    list_ = RULELIST{spy_, real.count, real.conditions};
    scanner_.rules = &list_;
    emulator.inputMask = 0xFF;  // every 8-bit code reaches the recogniser
  }
  void TearDown() override {
    emulator.inputMask = 127;
    emulationHost.input = &shell.rxCursor;
  }

  // The engine's tokens of `w`, scanned as one block from condition `cond`.
  std::vector<TOKEN> EngineTokens(int cond, const std::string& w) {
    recorded.clear();
    scanner_.startCond = static_cast<INT16>(cond * 2);
    INPUTCURSOR in{reinterpret_cast<BYTE*>(const_cast<char*>(w.data())), static_cast<INT16>(w.size())};
    emulationHost.input = &in;
    EXPECT_EQ(RunScanner(scanner_), 0);
    return recorded;
  }

  void Compare(const std::string& w) {
    for (int cond = 0; cond < list_.conditions; ++cond) {
      std::vector<TOKEN> direct = DirectTokens(list_, cond, w);
      std::vector<TOKEN> engine = EngineTokens(cond, w);
      if (engine != direct) {
        ADD_FAILURE() << "condition " << cond * 2 << ", input of " << w.size() << " bytes: "
                      << ::testing::PrintToString(engine) << " instead of " << ::testing::PrintToString(direct);
        ++failures_;
      }
    }
  }

  RULE spy_[64];
  RULELIST list_{};
  SCANNER scanner_;
  int failures_ = 0;
};

TEST_P(RecogniserTest, EveryStringOfUpToTwoBytes) {
  for (int a = 0; a < 256 && failures_ < 5; ++a) {
    Compare(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256 && failures_ < 5; ++b) Compare({static_cast<char>(a), static_cast<char>(b)});
  }
}

// Codes that every rule treats alike give the same tokens, so one member of
// each such group stands for all of them.
TEST_P(RecogniserTest, EveryStringOfThreeBytesOverTheClasses) {
  std::vector<char> members;
  std::vector<std::vector<bool>> seen;
  for (int c = 0; c < 256; ++c) {
    std::vector<bool> where;
    for (int r = 0; r < list_.count; ++r) where.push_back(list_.rules[r].chars.Has(c));
    bool known = false;
    for (const auto& s : seen) known = known || s == where;
    if (known) continue;
    seen.push_back(where);
    members.push_back(static_cast<char>(c));
  }
  for (char a : members)
    for (char b : members)
      for (char c : members) Compare({a, b, c});
  EXPECT_EQ(failures_, 0);
}

TEST_P(RecogniserTest, RandomStrings) {
  std::mt19937 random(20240517);
  // Mostly the bytes the rules name, so that long sequences and runs occur.
  const std::string likely = "\033[?;0123456789hlmABCDHJKcfgnrY #()<=>Z\r\n\b\t\005\007\016\017\030\032 xq~";
  for (int n = 0; n < 30000 && failures_ < 5; ++n) {
    std::string w(1 + random() % 24, ' ');
    for (char& c : w)
      c = random() % 4 ? likely[random() % likely.size()] : static_cast<char>(random() % 256);
    Compare(w);
  }
  std::string run(128, 'a');  // the longest token there is
  Compare(run);
}

// In every condition a rule names, every 7-bit code starts a token of some
// rule, so the engine never drops a character.
TEST_P(RecogniserTest, EveryCodeStartsAToken) {
  for (int cond = 0; cond < list_.conditions; ++cond) {
    bool named = false;
    for (int r = 0; r < list_.count; ++r)
      named = named || (list_.rules[r].conditions != kAllConditions && (list_.rules[r].conditions & (1u << cond)));
    if (!named) continue;
    for (int c = 0; c < 128; ++c)
      EXPECT_GT(LongestMatch(list_, cond, std::string(1, static_cast<char>(c))).first, 0)
          << "condition " << cond * 2 << " code " << c;
  }
}

// Eight rules, rule b taking the codes 1 .. `codes` that have bit b set:
// each of those codes leads to its own state (the set of its bits), besides
// the jam state and the start state.
RULELIST BitRules(int codes, RULE (&rules)[8]) {
  for (int bit = 0; bit < 8; ++bit) {
    CHARCLASS k{};
    for (int c = 1; c <= codes; ++c)
      if (c & (1 << bit)) k = k | Span(c, c);
    rules[bit] = {kAllConditions, TOKEN_ONE, k, kRecorders[bit]};
  }
  return {rules, 8, 1};
}

// A state number is a byte: a list that needs more states is refused, not
// built with numbers cut short (which would send tokens to wrong rules).
TEST(RecogniserLimits, MoreThan255StatesAreRefused) {
  RULE rules[8];
  RECOGNISER fits = BuildRecogniser(BitRules(253, rules));
  ASSERT_EQ(fits.refused, nullptr);
  ASSERT_EQ(fits.states, 255);
  for (int c : {1, 128, 252, 253}) {  // the last states made still lead to their rules
    int state = fits.next[fits.start[0] * 256 + c];
    EXPECT_EQ(fits.rule[state], std::countr_zero(static_cast<unsigned>(c))) << "code " << c;
  }

  RECOGNISER over = BuildRecogniser(BitRules(254, rules));
  EXPECT_EQ(over.states, 0);
  EXPECT_STREQ(over.refused, "more than 255 states");
}

// The sets of rules and of conditions are bits: a list wider than they
// are is refused rather than read past their ends.
TEST(RecogniserLimits, MoreRulesOrConditionsThanBitsAreRefused) {
  std::vector<RULE> rules(kMaxRules + 1, RULE{kAllConditions, TOKEN_ONE, Span('a', 'a'), kRecorders[0]});
  EXPECT_EQ(BuildRecogniser({rules.data(), kMaxRules, 1}).refused, nullptr);
  EXPECT_STREQ(BuildRecogniser({rules.data(), kMaxRules + 1, 1}).refused, "more rules than a state holds");
  EXPECT_EQ(BuildRecogniser({rules.data(), 1, kMaxConditions}).refused, nullptr);
  EXPECT_STREQ(BuildRecogniser({rules.data(), 1, kMaxConditions + 1}).refused,
               "more start conditions than a rule holds");
}

INSTANTIATE_TEST_SUITE_P(BothTerminals, RecogniserTest, ::testing::Values(&kVt100Rules, &kVt52Rules),
                         [](const auto& info) { return info.param == &kVt100Rules ? "Vt100" : "Vt52"; });

}  // namespace
