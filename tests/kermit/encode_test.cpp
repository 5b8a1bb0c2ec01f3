// Data fields: control, eighth-bit and repeat prefixes, encoded and decoded,
// with fields that end where an element does not fit.
#include <gtest/gtest.h>

#include <string>

#include "kermit/wire.h"
#include "kermit_fixture.h"

namespace krmtest {
namespace {

// The link the codec is given: classic packets, no window.
KRMLINK link;

void Link(bool qbin, bool rept) {
  link = KRMLINK{};
  link.sQuote = link.rQuote = '#';
  link.sQbin = link.rQbin = '&';
  link.sRept = link.rRept = '~';
  link.qbinOn = qbin;
  link.reptOn = rept;
}

// Encodes with `capacity`; returns the field, `left` what was not taken.
std::string Encode(const std::string& src, int capacity, int* left = nullptr, const KRMEXT& ext = KRMEXT{}) {
  BYTE out[200];
  INT16 remaining = static_cast<INT16>(src.size());
  int n = KrmEncode(link, ext, out, reinterpret_cast<const BYTE*>(src.data()), capacity, &remaining);
  EXPECT_EQ(out[n], 0);
  if (left) *left = remaining;
  return std::string(reinterpret_cast<char*>(out), n);
}

std::string Decode(const std::string& field, int length, int* left = nullptr) {
  BYTE out[KRM_DECODED + 1];
  INT16 remaining = static_cast<INT16>(length);
  int n = KrmDecode(link, out, reinterpret_cast<const BYTE*>(field.data()), &remaining);
  EXPECT_LE(n, KRM_DECODED);
  EXPECT_EQ(out[n], 0);
  if (left) *left = remaining;
  return std::string(reinterpret_cast<char*>(out), n);
}

// Whole data through packets of `capacity` and back, as sender and receiver do.
std::string RoundTrip(const std::string& data, int capacity) {
  std::string decoded;
  size_t at = 0;
  while (at < data.size()) {
    int left = 0;
    std::string chunk = data.substr(at, 91);
    std::string field = Encode(chunk, capacity, &left);
    EXPECT_FALSE(field.empty());
    at += chunk.size() - left;
    for (size_t d = 0; d < field.size();) {
      int rest = 0;
      decoded += Decode(field.substr(d), static_cast<int>(field.size() - d), &rest);
      d = field.size() - rest;
    }
  }
  return decoded;
}

TEST(Encode, ElementsByFeature) {
  struct {
    bool qbin, rept;
    std::string in, out;
  } cases[] = {
      {false, false, "\x01", "#A"},
      {false, false, "\x7F", "#?"},
      {false, false, "#&~", "##&~"},           // prefixes of features that are off go bare
      {false, false, "\x81", "#\xC1"},         // a control byte keeps its high bit
      {false, false, "\xFF", "#\xBF"},
      {false, false, "\xA3\xE1", "#\xA3\xE1"},  // '#' with the high bit: quoted as it is
      {true, false, "\x81", "&#A"},
      {true, false, "\xFF", "&#?"},
      {true, false, "\xA3\xA6\xE1", "&##&#&&a"},
      {true, false, "&", "#&"},
      {false, true, "~", "#~"},
      {false, true, "AA", "AA"},                // two equal bytes: two elements
      {false, true, "AAA", "~#A"},              // tochar(3) is '#'
      {false, true, "\x01\x01\x01\x01", "~$#A"},
      {true, true, std::string(5, '\x81'), "~%&#A"},
      {false, true, std::string(200, 'X'), "~~X~~X~,X"},  // 94, 94, 12
  };
  for (auto& c : cases) {
    Link(c.qbin, c.rept);
    int left = -1;
    EXPECT_EQ(Encode(c.in, 91, &left), c.out) << "qbin " << c.qbin << " rept " << c.rept;
    EXPECT_EQ(left, 0);
  }
}

// To a windowed peer control characters go bare, but for those a line or a
// peer could alter (NUL, the marks and ends of line, XON/XOFF, Ctrl-C, the
// escapes of terminal servers, DEL), with the high bit or without.
TEST(Encode, AWindowedPeerTakesBareControlsButTheFragileOnes) {
  Link(false, false);
  link.sMark = link.rMark = 1;
  link.sEol = link.rEol = 13;
  KRMEXT windowed{};
  windowed.window = 4;
  struct {
    std::string in, classic, windowed;
  } cases[] = {
      {"\x02", "#B", "\x02"},          {"\x82", "#\xC2", "\x82"},     {"\x01", "#A", "#A"},
      {"\r", "#M", "#M"},              {"\x83", "#\xC3", "#\xC3"},  {"\x11\x13", "#Q#S", "#Q#S"},
      {"\x7F", "#?", "#?"},            {"\x1D", "#]", "#]"},          {"\x1F", "#_", "\x1F"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Encode(c.in, 91), c.classic) << testing::PrintToString(c.in);
    EXPECT_EQ(Encode(c.in, 91, nullptr, windowed), c.windowed) << testing::PrintToString(c.in);
  }
}

TEST(Encode, AnElementThatDoesNotFitWaitsWhole) {
  Link(false, true);
  int left = 0;
  EXPECT_EQ(Encode("ab" + std::string(10, 'c'), 4, &left), "ab");
  EXPECT_EQ(left, 10);  // the run waits for the next packet
  EXPECT_EQ(Encode("ab" + std::string(10, 'c'), 5, &left), "ab~*c");
  EXPECT_EQ(left, 0);
  Link(true, false);
  EXPECT_EQ(Encode("a\x81", 3, &left), "a");
  EXPECT_EQ(left, 1);
}

TEST(Decode, PrefixedCharacters) {
  Link(true, true);
  struct {
    std::string in, out;
  } cases[] = {
      {"#?", "\x7F"}, {"##", "#"}, {"#&", "&"}, {"#~", "~"}, {"#A", "\x01"}, {"&#?", "\xFF"},
      {"&a", "\xE1"}, {"~%x", "xxxxx"}, {"~ x", ""},  // a count of 0 writes nothing
  };
  for (auto& c : cases) EXPECT_EQ(Decode(c.in, static_cast<int>(c.in.size())), c.out) << c.in;
}

TEST(Decode, ARunThatDoesNotFitWaitsForTheNextCall) {
  Link(false, true);
  std::string field = "~~a~~b~%c";  // 94 + 94 + 5
  int left = 0;
  EXPECT_EQ(Decode(field, 9, &left), std::string(94, 'a'));
  EXPECT_EQ(left, 6);
  EXPECT_EQ(Decode(field.substr(3), 6, &left), std::string(94, 'b'));
  EXPECT_EQ(left, 3);
}

// The byte after the field's end would change the result if it were read.
TEST(Decode, AFieldEndingInsideAnElementReadsNothingBeyond) {
  Link(true, true);
  struct {
    std::string in;  // the field, then one byte beyond it
    std::string out;
  } cases[] = {
      {"ab#A", "ab"}, {"~%A", ""}, {"~%&A", ""}, {"x&A", "x"}, {"~%#A", ""}, {"&#A", ""},
  };
  for (auto& c : cases) {
    int left = -1;
    EXPECT_EQ(Decode(c.in, static_cast<int>(c.in.size() - 1), &left), c.out) << c.in;
    EXPECT_EQ(left, 0) << c.in;
  }
}

TEST(RoundTrip, AllByteValuesAndRunsUnderEveryPrefixSetting) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  std::string runs;
  const char kinds[] = {'\0', '#', '&', '~', 'x', '\x81', '\xA3', '\xFF'};
  for (int len : {1, 2, 3, 4, 93, 94, 95, 189, 300})
    for (char k : kinds) runs += std::string(len, k) + "|";
  for (bool qbin : {false, true})
    for (bool rept : {false, true})
      for (int capacity : {5, 40, 91}) {
        Link(qbin, rept);
        SCOPED_TRACE(testing::Message() << "qbin " << qbin << " rept " << rept << " cap " << capacity);
        EXPECT_EQ(RoundTrip(all, capacity), all);
        EXPECT_EQ(RoundTrip(runs, capacity), runs);
      }
}

}  // namespace
}  // namespace krmtest
