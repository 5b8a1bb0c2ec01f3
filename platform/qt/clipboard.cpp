// The desktop clipboard (X11 CLIPBOARD) for the platform's clipboard.
// Text is exchanged as Windows-1252 bytes; the line ends are converted
// above, in platform/user/clipboard.cpp.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "core/backend.h"
#include "qt/app.h"
#include "qt/charset.h"

namespace plat::backend {
namespace {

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
  return cb ? plat::qt::toBytes(cb->text(QClipboard::Clipboard)) : std::string();
}

void setClipboardText(const std::string& bytes) {
  if (QClipboard* cb = board()) {
    if (bytes.empty()) cb->clear(QClipboard::Clipboard);
    else cb->setText(plat::qt::fromBytes(bytes), QClipboard::Clipboard);
  }
}

}  // namespace plat::backend

namespace plat::qt {
void watchClipboard() { (void)plat::backend::clipboardHasText(); }
}  // namespace plat::qt
