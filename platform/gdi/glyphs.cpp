// The cache of rendered character cells.
#include "gdi/glyphs.h"

#include <bitset>
#include <memory>
#include <vector>

#include "gdi/surface.h"

namespace plat::gdi::glyphs {
namespace {

// Each pair holds 256 cells of 4-byte pixels: for an 8 × 16 font that is 131072 bytes, so 16 pairs
// come to 2 MiB per font.
constexpr size_t kColourPairsPerFont = 16;

struct FontCells;

class Pair final : public ColouredCells {
 public:
  Pair(FontCells* owner, uint32_t fg, uint32_t bg) : owner_(owner), fg(fg), bg(bg) {}
  const uint32_t* cell(unsigned char ch) override;

  // A plain pointer is enough: the owner holds its pairs, and it stays at one address because the
  // font table stores it by unique_ptr.
  FontCells* owner_;
  uint32_t fg, bg;
  unsigned long lastUse = 0;
  std::vector<uint32_t> pixels;  // 256 cells, made on first use
  std::bitset<256> made;
};

struct FontCells {
  const fontsvc::Realized* font = nullptr;
  size_t area = 0;
  std::vector<uint8_t> masks;  // 256 masks
  std::bitset<256> made;
  std::vector<std::unique_ptr<Pair>> pairs;

  // Cells lie one after another in byte order: with an area of 128, the mask of byte 65 starts at
  // offset 8320. The buffer is sized once in cellsOf, so the returned pointers stay good.
  const uint8_t* mask(unsigned char ch) {
    uint8_t* m = masks.data() + ch * area;
    if (!made[ch]) {
      fontsvc::renderCell(font, ch, m);
      made[ch] = true;
    }
    return m;
  }
};

const uint32_t* Pair::cell(unsigned char ch) {
  uint32_t* out = pixels.data() + ch * owner_->area;
  if (!made[ch]) {
    const uint8_t* m = owner_->mask(ch);
    for (size_t i = 0; i < owner_->area; ++i) out[i] = store::mix(bg, fg, m[i]);
    made[ch] = true;
  }
  return out;
}

// Indexed by the realised font's id (small, consecutive numbers).
std::vector<std::unique_ptr<FontCells>>& fonts() {
  static std::vector<std::unique_ptr<FontCells>> v;
  return v;
}
unsigned long useCounter = 0;

FontCells& cellsOf(const fontsvc::Realized* font) {
  auto& v = fonts();
  size_t id = static_cast<size_t>(font->id);
  // Growing the table leaves null entries for ids not drawn yet; they are filled when first asked
  // for.
  if (id >= v.size()) v.resize(id + 1);
  if (!v[id]) {
    auto fc = std::make_unique<FontCells>();
    fc->font = font;
    fc->area = static_cast<size_t>(font->cellWidth) * static_cast<size_t>(font->cellHeight);
    fc->masks.assign(256 * fc->area, 0);
    v[id] = std::move(fc);
  }
  return *v[id];
}

}  // namespace

const uint8_t* mask(const fontsvc::Realized* font, unsigned char ch) { return cellsOf(font).mask(ch); }

ColouredCells& coloured(const fontsvc::Realized* font, uint32_t fg, uint32_t bg) {
  FontCells& fc = cellsOf(font);
  ++useCounter;
  Pair* oldest = nullptr;
  // One pass looks for the colours and, in case they are missing, notes the pair with the smallest
  // lastUse.
  for (auto& p : fc.pairs) {
    if (p->fg == fg && p->bg == bg) {
      p->lastUse = useCounter;
      return *p;
    }
    if (!oldest || p->lastUse < oldest->lastUse) oldest = p.get();
  }
  Pair* p;
  if (fc.pairs.size() < kColourPairsPerFont) {
    fc.pairs.push_back(std::make_unique<Pair>(&fc, fg, bg));
    p = fc.pairs.back().get();
    p->pixels.assign(256 * fc.area, 0);
  } else {
    p = oldest;  // reuse the least recently used pair's memory
    p->fg = fg;
    p->bg = bg;
    // Clearing the marks is enough: cell() mixes each cell again in the new colours before handing
    // it out, and the buffer already fits, since the font is the same.
    p->made.reset();
  }
  p->lastUse = useCounter;
  return *p;
}

}  // namespace plat::gdi::glyphs
