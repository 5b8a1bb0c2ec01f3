// The program icon KERMIT: a small terminal with a prompt on its screen,
// drawn from a character map, one character per pixel.
#include <array>
#include <cstdint>

#include "resources/tables.h"

namespace {

// Turns a character drawing into ARGB pixels at compile time. Draw walks the map and asks ColourOf
// for the palette value of each character; the finished array is kPixels. The kIcons entry points
// into that array and is what registration hands to the platform.
constexpr int kSize = 32;

// Draw reads kSize characters from each row: extra ones would be ignored, and a read past a short
// row's terminator stops the build.
constexpr const char* kMap[kSize] = {
    "................................",
    "..oooooooooooooooooooooooooooo..",
    "..occcccccccccccccccccccccccdo..",
    "..occcccccccccccccccccccccccdo..",
    "..occoooooooooooooooooooooocdo..",
    "..occossssssssssssssssssssocdo..",
    "..occoshhhhhhhhhhhhsssssssocdo..",
    "..occossssssssssssssssssssocdo..",
    "..occoshhhhhhhhsssssssssssocdo..",
    "..occossssssssssssssssssssocdo..",
    "..occoshhhhhhhhhhhhhhhssssocdo..",
    "..occossssssssssssssssssssocdo..",
    "..occossssssssssssssssssssocdo..",
    "..occosgssssssssssssssssssocdo..",
    "..occossgsssssssssssssssssocdo..",
    "..occosssgssssssssssssssssocdo..",
    "..occossgssggggsssssssssssocdo..",
    "..occosgsssggggsssssssssssocdo..",
    "..occossssssssssssssssssssocdo..",
    "..occossssssssssssssssssssocdo..",
    "..occoooooooooooooooooooooocdo..",
    "..occcccccccccccccccccccccccdo..",
    "..occcccccccccccccccccccggccdo..",
    "..oddddddddddddddddddddddddddo..",
    "..oooooooooooooooooooooooooooo..",
    ".............oddddo.............",
    ".............oddddo.............",
    "......oooooooooooooooooooo......",
    "......occcccccccccccccccco......",
    "......oddddddddddddddddddo......",
    "......oooooooooooooooooooo......",
    "................................",
};

struct PAINT {
  char key;
  uint32_t argb;
};

constexpr PAINT kPalette[] = {
    {'.', 0x00000000},  // transparent
    {'o', 0xFF202020},  // outline
    {'c', 0xFFC8C8C0},  // case
    {'d', 0xFF8C8C84},  // case in shadow
    {'s', 0xFF0A2A1A},  // screen
    {'h', 0xFF20A040},  // text on the screen
    {'g', 0xFF40FF60},  // prompt, cursor and power light
};

// Linear search of the palette. A character that is not in it gives 0, the same value as '.', so a
// mistyped map character becomes a transparent hole and not a build error.
constexpr uint32_t ColourOf(char key) {
  for (const PAINT& p : kPalette)
    if (p.key == key) return p.argb;
  return 0;
}

constexpr std::array<uint32_t, kSize * kSize> Draw() {
  std::array<uint32_t, kSize * kSize> pixels{};
  // Row by row from the top: the 'g' at x 7 of row 13 lands at index 13 * 32 + 7 = 423 as
  // 0xFF40FF60.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = ColourOf(kMap[y][x]);
  return pixels;
}

// Static storage keeps the pointer in kIcons valid for the whole run.
constexpr std::array<uint32_t, kSize * kSize> kPixels = Draw();

}  // namespace

const IconResource kIcons[] = {
    {"KERMIT", kSize, kSize, kPixels.data()},
};
const int kIconCount = sizeof kIcons / sizeof kIcons[0];
