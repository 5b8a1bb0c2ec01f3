// The desktop clipboard (X11 CLIPBOARD) for the platform's clipboard.
// Text is exchanged as Windows-1252 bytes; no line-end conversion.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "core/backend.h"
#include "qt/app.h"

namespace plat::backend {
namespace {

QString toUnicode(const std::string& bytes) {
  static const ushort k1252[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
                                   0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
  QString s;
  s.reserve(static_cast<int>(bytes.size()));
  for (unsigned char c : bytes) s.append(QChar(c >= 0x80 && c < 0xA0 ? k1252[c - 0x80] : c));
  return s;
}

std::string toBytes(const QString& s) {
  std::string out;
  out.reserve(s.size());
  for (QChar ch : s) {
    ushort u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) { out.push_back(static_cast<char>(u)); continue; }
    static const ushort k1252[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                     0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    char b = '?';
    for (int i = 0; i < 32; ++i)
      if (k1252[i] == u) b = static_cast<char>(0x80 + i);
    out.push_back(b);
  }
  return out;
}

QClipboard* board() {
  plat::qt::ensureApp();
  static bool hooked = false;
  QClipboard* cb = QGuiApplication::clipboard();
  if (!hooked && cb) {
    hooked = true;
    QObject::connect(cb, &QClipboard::changed, cb, [](QClipboard::Mode mode) {
      if (mode == QClipboard::Clipboard) clipboardChanged();
    });
  }
  return cb;
}

}  // namespace

bool clipboardHasText() {
  QClipboard* cb = board();
  const QMimeData* md = cb ? cb->mimeData(QClipboard::Clipboard) : nullptr;
  return md && md->hasText() && !md->text().isEmpty();
}

std::string clipboardText() {
  QClipboard* cb = board();
  return cb ? toBytes(cb->text(QClipboard::Clipboard)) : std::string();
}

void setClipboardText(const std::string& bytes) {
  if (QClipboard* cb = board()) {
    if (bytes.empty()) cb->clear(QClipboard::Clipboard);
    else cb->setText(toUnicode(bytes), QClipboard::Clipboard);
  }
}

// Joining the chain early makes sure outside changes are heard.
struct Init {
  Init() {}
} init;

}  // namespace plat::backend

namespace plat::qt {
void watchClipboard() { (void)plat::backend::clipboardHasText(); }
}  // namespace plat::qt
