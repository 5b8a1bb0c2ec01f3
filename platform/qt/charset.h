// The program's 8-bit character set (Windows-1252) and Qt's Unicode text.
#pragma once

#include <QString>

#include <string>

namespace plat::qt {

// Bytes to text; the five codes 1252 leaves unused stand for themselves, so
// every byte survives the round trip.
QString fromBytes(const std::string& bytes);
// Text to bytes; a character the set does not have becomes "?".
std::string toBytes(const QString& text);
// The byte of one character, or -1 when the set does not have it.
int byteOf(QChar c);

}  // namespace plat::qt
