// The clipboard: opening and owning it, CF_TEXT blocks handed over in
// global memory, the primary selection (CF_PRIMARY) beside it, and the
// viewer chain that hears of every change of CF_TEXT. The program's text
// has CR LF line ends, the desktop's text LF alone: the text of either board
// is converted as it crosses (core/lineends.h).
#include <cstring>

#include "core/backend.h"
#include "core/input.h"
#include "core/lineends.h"
#include "core/window.h"
#include "plat/kernel.h"

namespace plat {
namespace {

HWND openedBy = nullptr;
bool isOpen = false;
bool emptied = false;
HGLOBAL pendingText = nullptr;     // set by SetClipboardData, published on close
HGLOBAL pendingPrimary = nullptr;  // the same for CF_PRIMARY
HGLOBAL readBlock = nullptr;       // what GetClipboardData handed out
HWND firstViewer = nullptr;
bool publishing = false;

void freeBlock(HGLOBAL& h) {
  if (h) GlobalFree(h);
  h = nullptr;
}

// The NUL-terminated text of a block the program handed over; the block is
// freed.
std::string takeText(HGLOBAL& block) {
  std::string bytes;
  if (auto* p = static_cast<const char*>(GlobalLock(block))) {
    bytes.assign(p, strnlen(p, GlobalSize(block)));
    GlobalUnlock(block);
  }
  freeBlock(block);
  return bytes;
}

// A block of global memory holding `t` and its NUL, kept until the next read.
HANDLE handOut(const std::string& t) {
  freeBlock(readBlock);
  readBlock = GlobalAlloc(GHND, static_cast<DWORD>(t.size() + 1));
  if (!readBlock) return nullptr;
  if (auto* p = static_cast<char*>(GlobalLock(readBlock))) {
    std::memcpy(p, t.data(), t.size());
    GlobalUnlock(readBlock);
  }
  return readBlock;
}

}  // namespace

void core::clipboardGone(Window* w) {
  if (isOpen && openedBy == w->handle) CloseClipboard();
  if (firstViewer == w->handle) firstViewer = nullptr;
}

void backend::clipboardChanged() {
  freeBlock(readBlock);
  if (firstViewer) SendMessage(firstViewer, WM_DRAWCLIPBOARD, 0, 0);
}

}  // namespace plat

using namespace plat;

BOOL OpenClipboard(HWND hwnd) {
  if (isOpen) return FALSE;
  isOpen = true;
  openedBy = hwnd;
  emptied = false;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!isOpen) return FALSE;
  isOpen = false;
  if (pendingPrimary) backend::setSelectionText(core::toDesktopLineEnds(takeText(pendingPrimary)));
  if (pendingText) {
    std::string bytes = takeText(pendingText);
    publishing = true;
    backend::setClipboardText(core::toDesktopLineEnds(bytes));
    publishing = false;
  } else if (emptied) {
    backend::setClipboardText(std::string());
  }
  openedBy = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!isOpen) return FALSE;
  emptied = true;
  freeBlock(pendingText);
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
  if (!isOpen || (format != CF_TEXT && format != CF_PRIMARY) || !mem) return nullptr;
  HGLOBAL& pending = format == CF_TEXT ? pendingText : pendingPrimary;
  freeBlock(pending);
  pending = mem;  // the clipboard owns it now
  return mem;
}

// The text is asked for once: each ask first waits for the owner's answer,
// and an empty text is no text.
HANDLE GetClipboardData(UINT format) {
  if (format != CF_TEXT && format != CF_PRIMARY) return nullptr;
  std::string t = format == CF_TEXT ? backend::clipboardText() : backend::selectionText();
  return t.empty() ? nullptr : handOut(core::toProgramLineEnds(t));
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format == CF_PRIMARY) return backend::selectionHasText();
  return format == CF_TEXT && backend::clipboardHasText();
}

BOOL ClipboardOwnerSilent() { return backend::clipboardOwnerSilent(); }

HWND SetClipboardViewer(HWND hwnd) {
  HWND next = firstViewer;
  firstViewer = hwnd;
  SendMessage(hwnd, WM_DRAWCLIPBOARD, 0, 0);
  return next;
}

BOOL ChangeClipboardChain(HWND remove, HWND next) {
  if (!firstViewer) return FALSE;
  HWND first = firstViewer;
  if (first == remove) firstViewer = next;
  else SendMessage(first, WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(remove), MAKELPARAM(WORD_FROM_HWND(next), 0));
  return TRUE;
}
