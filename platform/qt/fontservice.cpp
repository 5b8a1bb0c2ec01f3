// Logical fonts on Qt: face mapping, cell sizes, metrics and the lists of
// faces and sizes.
//
// Every font is drawn on a fixed cell grid, so only fixed-pitch faces are
// used: the requested face when it is installed (or an alias the desktop
// maps to one) and fixed-pitch, else the standard fixed-pitch face, the
// desktop's "monospace" (which is also what that name asks for). Full
// hinting makes advances whole pixels, so a cell is an exact number of
// pixels; a requested width is met by stretching the face.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>
#include <tuple>

#include "qt/app.h"
#include "qt/fonts.h"

namespace plat::fontsvc {
namespace {

constexpr int kDefaultPixels = 13;
constexpr int kScalableSizes[] = {8, 10, 12, 13, 14, 16, 18, 20, 24};

bool sameName(const QString& a, const std::string& b) {
  return strcasecmp(a.toUtf8().constData(), b.c_str()) == 0;
}

// The installed family of that name (the database's spelling), or empty.
QString installedFamily(const std::string& name) {
  for (const QString& f : QFontDatabase::families())
    if (sameName(f, name)) return f;
  return QString();
}

// The desktop's monospace face (fontconfig's "monospace"), when that is an
// installed fixed-pitch family; else DejaVu Sans Mono, else Qt's fixed font.
QString standardFixedFamily() {
  static const QString family = [] {
    QFont probe(QStringLiteral("monospace"));
    probe.setStyleHint(QFont::TypeWriter);
    QString f = installedFamily(QFontInfo(probe).family().toStdString());
    if (!f.isEmpty() && QFontDatabase::isFixedPitch(f)) return f;
    f = installedFamily("DejaVu Sans Mono");
    if (f.isEmpty()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return f;
  }();
  return family;
}

// The fixed-pitch family a requested face maps to, or empty when the face
// is neither an installed fixed-pitch family nor an alias of one.
QString fixedFamilyFor(const std::string& face) {
  static std::map<std::string, QString> cache;
  auto it = cache.find(face);
  if (it != cache.end()) return it->second;
  QString result;
  if (strcasecmp(face.c_str(), "monospace") == 0) {
    result = standardFixedFamily();
  } else if (!face.empty()) {
    QString f = installedFamily(face);
    if (!f.isEmpty()) {
      if (QFontDatabase::isFixedPitch(f)) result = f;
    } else {
      QFont probe(QString::fromUtf8(face.c_str()));
      QFontInfo info(probe);
      if (info.fixedPitch() && !installedFamily(info.family().toStdString()).isEmpty())
        result = info.family();
    }
  }
  cache[face] = result;
  return result;
}

QFont makeQFont(const QString& family, int pixels, int weight, bool italic) {
  QFont f(family);
  f.setPixelSize(pixels);
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setStyleHint(QFont::TypeWriter);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(italic);
  f.setKerning(false);
  return f;
}

int advanceOf(const QFont& f) {
  return static_cast<int>(std::lround(QFontMetricsF(f).horizontalAdvance(QLatin1Char('x'))));
}

// The stretch that brings the advance closest to `width` (advances grow with
// the stretch, in whole pixels).
int stretchFor(QFont f, int natural, int width) {
  int lo = 1, hi = 4000;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    f.setStretch(mid);
    if (advanceOf(f) >= width) hi = mid; else lo = mid + 1;
  }
  f.setStretch(lo);
  int above = advanceOf(f);
  if (above == width || lo == 1) return lo;
  f.setStretch(lo - 1);
  return width - advanceOf(f) < above - width ? lo - 1 : lo;
}

struct Key {
  std::string family;
  int pixels, width, weight;
  bool italic, underline, strikeOut, symbol;
  bool operator<(const Key& o) const {
    return std::tie(family, pixels, width, weight, italic, underline, strikeOut, symbol) <
           std::tie(o.family, o.pixels, o.width, o.weight, o.italic, o.underline, o.strikeOut, o.symbol);
  }
};

Key keyOf(const LOGFONT& lf) {
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  QString family = fixedFamilyFor(face);
  if (family.isEmpty()) family = standardFixedFamily();
  int pixels = lf.lfHeight == 0 ? kDefaultPixels : std::abs(static_cast<int>(lf.lfHeight));
  int weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  return Key{family.toStdString(),
             std::clamp(pixels, 4, 255),
             std::clamp(static_cast<int>(lf.lfWidth), 0, 255),
             std::clamp(weight, 100, 900),
             lf.lfItalic != 0,
             lf.lfUnderline != 0,
             lf.lfStrikeOut != 0,
             lf.lfCharSet == SYMBOL_CHARSET};
}

void fillMetrics(qt::QtFont& r, const QFontMetrics& m, const Key& k) {
  TEXTMETRIC& tm = r.tm;
  tm.tmAscent = static_cast<INT16>(m.ascent());
  tm.tmDescent = static_cast<INT16>(m.descent());
  tm.tmHeight = static_cast<INT16>(m.ascent() + m.descent());
  tm.tmInternalLeading = static_cast<INT16>(std::max(0, tm.tmHeight - k.pixels));
  tm.tmExternalLeading = static_cast<INT16>(std::max(0, m.leading()));
  tm.tmAveCharWidth = static_cast<INT16>(r.cellWidth);
  tm.tmMaxCharWidth = static_cast<INT16>(r.cellWidth);
  tm.tmWeight = static_cast<INT16>(k.weight);
  tm.tmItalic = k.italic;
  tm.tmUnderlined = k.underline;
  tm.tmStruckOut = k.strikeOut;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  // As in the logical font: bit 0x01 set means fixed pitch.
  tm.tmPitchAndFamily = FIXED_PITCH | FF_MODERN;
  tm.tmCharSet = k.symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
}

std::unique_ptr<qt::QtFont> build(const Key& k, const LOGFONT& lf, int id) {
  auto r = std::make_unique<qt::QtFont>();
  r->id = id;
  r->request = lf;
  r->family = k.family;
  r->symbol = k.symbol;
  QString family = QString::fromStdString(k.family);
  QFont f = makeQFont(family, k.pixels, k.weight, k.italic);
  int natural = std::max(1, advanceOf(f));
  r->cellWidth = natural;
  if (k.width > 0 && k.width != natural) {
    f.setStretch(stretchFor(f, natural, k.width));
    r->cellWidth = k.width;
  }
  QFontMetrics m(f);
  r->font = f;
  r->cellHeight = std::max(1, m.ascent() + m.descent());
  r->xOffset = std::max(0, (r->cellWidth - advanceOf(f)) / 2);
  r->underlineHeight = std::max(1, m.lineWidth());
  r->underlineTop = std::min(r->cellHeight - r->underlineHeight, m.ascent() + std::max(1, m.underlinePos()) - 1);
  int smallPixels = std::max(4, std::min(r->cellHeight / 2, r->cellWidth * 5 / 6));
  r->small = makeQFont(family, smallPixels, FW_NORMAL, false);
  fillMetrics(*r, m, k);
  return r;
}

}  // namespace

const Realized* realize(const LOGFONT& lf) {
  static std::map<Key, std::unique_ptr<qt::QtFont>> cache;
  static int nextId = 0;
  qt::ensureApp();
  Key k = keyOf(lf);
  auto it = cache.find(k);
  if (it != cache.end()) return it->second.get();
  auto r = build(k, lf, nextId++);
  const Realized* result = r.get();
  cache.emplace(k, std::move(r));
  return result;
}

std::vector<Face> faces() {
  qt::ensureApp();
  std::vector<Face> out;
  for (const QString& f : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(f)) continue;
    out.push_back(Face{f.toStdString(), QFontDatabase::isFixedPitch(f), QFontDatabase::isScalable(f)});
  }
  return out;
}

std::vector<Size> sizes(const std::string& face, std::string* familyOut) {
  qt::ensureApp();
  QString family = fixedFamilyFor(face);
  if (family.isEmpty()) family = installedFamily(face);  // a proportional face: its sizes too
  if (familyOut) *familyOut = family.toStdString();
  std::vector<Size> out;
  if (family.isEmpty()) return out;
  auto add = [&](int pixels) {
    LOGFONT lf{};
    lf.lfHeight = static_cast<INT16>(pixels);
    std::strncpy(lf.lfFaceName, family.toUtf8().constData(), LF_FACESIZE - 1);
    out.push_back(Size{pixels, realize(lf)->cellWidth});
  };
  if (QFontDatabase::isScalable(family)) {
    for (int px : kScalableSizes) add(px);
    return out;
  }
  double dpi = 96;
  if (QScreen* s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInchY();
  std::vector<int> seen;
  for (int pt : QFontDatabase::pointSizes(family)) {
    int px = static_cast<int>(std::lround(pt * dpi / 72.0));
    if (px > 0 && std::find(seen.begin(), seen.end(), px) == seen.end()) {
      seen.push_back(px);
      add(px);
    }
  }
  return out;
}

}  // namespace plat::fontsvc
