/*
 * Converts between 8-bit text and QString one unit at a time, with a single table for bytes 0x80
 * to 0x9F serving both directions.
 */
#include "qt/charset.h"

namespace plat::qt {
namespace {

const char16_t k1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

int byteOf(QChar ch) {
  char16_t u = ch.unicode();
  // Codes 0x80 to 0x9F must go through the table: U+0081 is found at index 1 and gives 0x81,
  // U+0080 gives -1.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (int i = 0; i < 32; ++i)
    if (k1252[i] == u) return 0x80 + i;
  return -1;
}

QString fromBytes(const std::string& bytes) {
  QString s;
  s.reserve(static_cast<qsizetype>(bytes.size()));
  // The loop variable is unsigned because a negative char would miss the table range.
  for (unsigned char c : bytes) s.append(QChar(c >= 0x80 && c < 0xA0 ? k1252[c - 0x80] : c));
  return s;
}

std::string toBytes(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (QChar ch : text) {
    int b = byteOf(ch);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

}  // namespace plat::qt
