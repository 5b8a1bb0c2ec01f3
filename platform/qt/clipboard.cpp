// The desktop clipboard (X11 CLIPBOARD) and primary selection (PRIMARY)
// for the platform's clipboard. Text is exchanged as Windows-1252 bytes; the
// line ends are converted above, in platform/user/clipboard.cpp.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "core/backend.h"
#include "qt/app.h"
#include "qt/charset.h"
#include "qt/clipowner.h"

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

// How long an owner may take to answer before we give up on its text.
constexpr int kOwnerAnswerMs = 1000;
bool ownerSilent = false;

// The clipboard, when its owner answers: Qt's own wait is never entered for
// one that does not.
QClipboard* answering() {
  QClipboard* cb = board();
  ownerSilent = cb && !plat::qt::clipboardOwnerAnswers(kOwnerAnswerMs);
  return ownerSilent ? nullptr : cb;
}

// Where the desktop has no primary selection (offscreen, some Wayland
// compositors) the program still pastes what it selected itself.
std::string ownSelection;

bool desktopSelection(QClipboard* cb) { return cb && cb->supportsSelection(); }

// The same for the primary selection. A silent owner of it leaves nothing to
// paste; the Paste item does not follow it, so there is nothing to tell.
QClipboard* answeringSelection() {
  QClipboard* cb = board();
  return cb && plat::qt::clipboardOwnerAnswers(kOwnerAnswerMs, true) ? cb : nullptr;
}

// Whether the board (null when its owner is silent) holds text that is not
// empty.
bool hasText(QClipboard* cb, QClipboard::Mode mode) {
  const QMimeData* md = cb ? cb->mimeData(mode) : nullptr;
  return md && md->hasText() && !md->text().isEmpty();
}

}  // namespace

bool clipboardHasText() { return hasText(answering(), QClipboard::Clipboard); }

std::string clipboardText() {
  QClipboard* cb = answering();
  return cb ? plat::qt::toBytes(cb->text(QClipboard::Clipboard)) : std::string();
}

bool clipboardOwnerSilent() { return ownerSilent; }

void setClipboardText(const std::string& bytes) {
  if (QClipboard* cb = board()) {
    if (bytes.empty()) cb->clear(QClipboard::Clipboard);
    else cb->setText(plat::qt::fromBytes(bytes), QClipboard::Clipboard);
  }
}

bool selectionHasText() {
  if (!desktopSelection(board())) return !ownSelection.empty();
  return hasText(answeringSelection(), QClipboard::Selection);
}

std::string selectionText() {
  if (!desktopSelection(board())) return ownSelection;
  QClipboard* cb = answeringSelection();
  return cb ? plat::qt::toBytes(cb->text(QClipboard::Selection)) : std::string();
}

void setSelectionText(const std::string& bytes) {
  QClipboard* cb = board();
  if (!desktopSelection(cb)) {
    ownSelection = bytes;
    return;
  }
  if (bytes.empty()) cb->clear(QClipboard::Selection);
  else cb->setText(plat::qt::fromBytes(bytes), QClipboard::Selection);
}

}  // namespace plat::backend

namespace plat::qt {
void watchClipboard() { (void)plat::backend::clipboardHasText(); }
}  // namespace plat::qt
