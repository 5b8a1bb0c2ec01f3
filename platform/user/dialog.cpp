// Dialogs: a template becomes a dialog window with its controls; modal
// dialogs run the platform's loop until EndDialog; the dialog manager's
// default procedure; the helpers that address a dialog's items.
//
// Keys inside a dialog are handled by the native controls and the dialog
// frame (qt/dialogframe.cpp), which turn Enter and Escape into the commands
// below; Tab and mnemonics move the native focus, which is reported back as
// the platform's focus.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "core/backend.h"
#include "core/eventloop.h"
#include "core/modal.h"
#include "core/resources.h"
#include "plat/testing.h"
#include "user/controls.h"

namespace plat {

// What a modal run waits for; lives on the runner's stack.
struct DialogOutcome {
  bool ended = false;
  bool destroyed = false;
  int result = 0;
  int hookTimer = 0;  // the pending call of the test hook
};
using Outcome = DialogOutcome;

struct DialogState {
  DLGPROC proc = nullptr;
  bool modal = false;
  int defId = IDOK;
  HWND lastFocus = nullptr;
  Outcome* outcome = nullptr;
};

namespace {

testing::DialogHook& dialogHook() {
  static testing::DialogHook h;
  return h;
}

int unitsX(int u, const ctl::BaseUnits& b) { return ctl::unitsToPixelsX(u, b); }
int unitsY(int u, const ctl::BaseUnits& b) { return ctl::unitsToPixelsY(u, b); }

WPARAM commandId(int id) { return static_cast<WPARAM>(static_cast<WORD>(id)); }

bool isEdit(const Window* w) { return w && w->cls && w->cls->name == "EDIT"; }

// Gives the focus to a control as the dialog manager does: an edit field
// also gets its whole text selected, so that typing replaces it.
void focusControl(HWND h) {
  SetFocus(h);
  if (isEdit(fromHandle(h))) SendMessage(h, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// The screen position of a top-level dialog: relative to the owner's client
// area (the desktop's with DS_ABSALIGN or without an owner), kept on screen.
void placeTopLevel(const DialogResource* t, Window* ownerTop, int& x, int& y, int cx, int cy) {
  if (ownerTop && !(t->style & DS_ABSALIGN)) {
    POINT p{0, 0};
    ClientToScreen(ownerTop->handle, &p);
    x += p.x;
    y += p.y;
  }
  int sw = backend::screenWidth(), sh = backend::screenHeight();
  x = std::max(0, std::min(x, sw - cx));
  y = std::max(0, std::min(y, sh - cy));
}

HWND createControls(HWND h, const DialogResource* t, const ctl::BaseUnits& bu) {
  DialogState* d = fromHandle(h)->dialog;
  bool haveDefault = false;
  for (int i = 0; i < t->count; ++i) {
    const DialogControl& c = t->controls[i];
    // Template controls are always visible, as the resource compiler makes them.
    DWORD style = c.style | WS_CHILD | WS_VISIBLE;
    HWND ch = CreateWindow(c.className, c.text ? c.text : "", style, unitsX(c.x, bu), unitsY(c.y, bu),
                           unitsX(c.cx, bu), unitsY(c.cy, bu), h, CHILD_ID(c.id),
                           GetProgramInstance(), nullptr);
    if (!ch) return nullptr;
    if (!haveDefault && ctl::isDefPushButton(fromHandle(ch))) {
      d->defId = c.id;
      haveDefault = true;
    }
  }
  return h;
}

HWND createDialog(const DialogResource* t, HWND owner, DLGPROC proc, LPARAM param, bool modal,
                  Outcome* outcome) {
  if (!t) return nullptr;
  ctl::BaseUnits bu = ctl::fittingBaseUnits(t);
  Window* ownerW = fromHandle(owner);
  bool child = (t->style & WS_CHILD) != 0;
  if (child && !ownerW) return nullptr;
  int x = unitsX(t->x, bu), y = unitsY(t->y, bu), cx = unitsX(t->cx, bu), cy = unitsY(t->cy, bu);
  HWND parent = nullptr;
  if (child) {
    // The template places the frame; the window is its client area.
    ctl::FrameInsets in = ctl::childDialogInsets(t->style);
    x += in.left;
    y += in.top;
    parent = owner;
  } else {
    // A popup is owned by the top-level window of whatever it was given.
    Window* top = topLevelOf(ownerW);
    placeTopLevel(t, top, x, y, cx, cy);
    parent = top ? top->handle : nullptr;
  }
  HWND h = CreateWindow(ctl::kDialogClass, t->caption ? t->caption : "", t->style & ~WS_VISIBLE, x,
                        y, cx, cy, parent, nullptr, GetProgramInstance(), nullptr);
  Window* w = fromHandle(h);
  if (!w) return nullptr;
  auto* d = new DialogState();
  d->proc = proc;
  d->modal = modal;
  d->outcome = outcome;
  w->dialog = d;
  if (!createControls(h, t, bu)) {
    DestroyWindow(h);
    return nullptr;
  }
  ctl::dialogControlsCreated(w);
  HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
  LRESULT setFocus = SendMessage(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(h)) return nullptr;
  // The procedure has set the buttons: a radio group is entered at its checked one.
  if (setFocus && first && IsWindow(first))
    if (HWND target = ctl::nextTabStop(w, nullptr, false)) focusControl(target);
  return h;
}

// The test hook runs from inside the modal loop, once the dialog is up and
// the desktop has activated it (or has not within a while).
void scheduleHook(HWND h, int tries) {
  Window* w = fromHandle(h);
  if (!w || !w->dialog || !w->dialog->outcome) return;
  w->dialog->outcome->hookTimer = loop::addTimer(tries ? 5 : 0, [h, tries] {
    Window* w = fromHandle(h);
    if (!w || !w->dialog || !w->dialog->outcome) return;
    w->dialog->outcome->hookTimer = 0;
    if (w->dialog->outcome->ended) return;
    if (!ctl::nativelyActive(w) && tries < 40) {
      scheduleHook(h, tries + 1);
      return;
    }
    testing::DialogHook hook = dialogHook();
    if (hook) hook(h);
  });
}

void restoreFocus(HWND prevFocus, HWND ownerTop) {
  Window* prev = fromHandle(prevFocus);
  Window* top = fromHandle(ownerTop);
  if (!top) return;
  if (prev && topLevelOf(prev) == top)
    SetFocus(prevFocus);
  else
    SetFocus(ownerTop);
}

void setDefaultId(Window* w, int id) {
  DialogState* d = w->dialog;
  if (HWND old = GetDlgItem(w->handle, d->defId); old && ctl::isPushButton(fromHandle(old)))
    SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  d->defId = id;
  if (HWND b = GetDlgItem(w->handle, id); b && ctl::isPushButton(fromHandle(b)))
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// WM_SETFOCUS on the dialog itself: the focus goes back to the control that
// had it last, or to the first tab stop (with its text selected).
void giveFocusToControl(Window* w) {
  HWND target = ctl::dialogFocusTarget(w);
  if (!target) return;
  if (target == w->dialog->lastFocus)
    SetFocus(target);
  else
    focusControl(target);
}

void nextDlgCtl(Window* w, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(lParam)) {
    focusControl(reinterpret_cast<HWND>(wParam));
    return;
  }
  Window* cw = fromHandle(GetFocus());
  if (!cw || cw->parent != w) cw = nullptr;
  if (HWND next = ctl::nextTabStop(w, cw, wParam != 0)) focusControl(next);
}

// The Cancel button's command, unless that button is there and disabled.
bool cancelCommand(HWND h, bool post) {
  HWND c = GetDlgItem(h, IDCANCEL);
  if (c && !IsWindowEnabled(c)) {
    MessageBeep(0);
    return false;
  }
  LPARAM lp = MAKELPARAM(WORD_FROM_HWND(c), BN_CLICKED);
  if (post)
    PostMessage(h, WM_COMMAND, IDCANCEL, lp);
  else
    SendMessage(h, WM_COMMAND, IDCANCEL, lp);
  return true;
}

bool usable(const Window* c) { return c->visible && c->enabled; }

int indexOf(const std::vector<Window*>& kids, HWND h) {
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i]->handle == h) return static_cast<int>(i);
  return -1;
}

}  // namespace

namespace ctl {

LRESULT dialogProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = fromHandle(h);
  DialogState* d = w ? w->dialog : nullptr;
  if (!d) return DefWindowProc(h, msg, wParam, lParam);
  if (msg == WM_DESTROY) {
    if (d->proc) d->proc(h, msg, wParam, lParam);
    if ((w = fromHandle(h)) && w->dialog == d) {
      if (d->outcome) d->outcome->destroyed = true;
      w->dialog = nullptr;
      delete d;
    }
    return 0;
  }
  BOOL handled = d->proc ? d->proc(h, msg, wParam, lParam) : FALSE;
  if (msg == WM_INITDIALOG) return handled;
  if (handled) return handled;
  w = fromHandle(h);  // the procedure may have destroyed the dialog
  if (!w || !w->dialog) return 0;
  switch (msg) {
    case WM_CLOSE:
      cancelCommand(h, true);
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(w->dialog->defId, DC_HASDEFID);
    case DM_SETDEFID:
      setDefaultId(w, static_cast<int>(wParam));
      return TRUE;
    case WM_NEXTDLGCTL:
      nextDlgCtl(w, wParam, lParam);
      return 0;
    case WM_SETFOCUS:
      giveFocusToControl(w);
      return 0;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

std::vector<Window*> groupOf(Window* control) {
  if (!control->parent) return {control};
  const auto& kids = control->parent->children;
  int n = static_cast<int>(kids.size());
  int at = std::max(0, indexOf(kids, control->handle));
  int s = at;
  while (s > 0 && !(kids[static_cast<size_t>(s)]->style & WS_GROUP)) --s;
  int e = at + 1;
  while (e < n && !(kids[static_cast<size_t>(e)]->style & WS_GROUP)) ++e;
  return std::vector<Window*>(kids.begin() + s, kids.begin() + e);
}

HWND dialogFocusTarget(Window* dialog) {
  if (!dialog->dialog) return nullptr;
  HWND last = dialog->dialog->lastFocus;
  Window* lw = fromHandle(last);
  if (lw && lw->parent == dialog && lw->visible && lw->enabled) return last;
  return GetNextDlgTabItem(dialog->handle, nullptr, FALSE);
}

// Where the tab stop `stop` leads: a radio group is entered at its checked
// button (else at the stop, else at its first usable button), also when the
// stop itself is disabled; any other stop is taken when it is usable.
static Window* tabTarget(Window* stop) {
  if (!isRadioButton(stop)) return usable(stop) ? stop : nullptr;
  std::vector<Window*> group = groupOf(stop);
  for (Window* g : group)
    if (isRadioButton(g) && usable(g) && SendMessage(g->handle, BM_GETCHECK, 0, 0)) return g;
  if (usable(stop)) return stop;
  for (Window* g : group)
    if (isRadioButton(g) && usable(g)) return g;
  return nullptr;
}

HWND nextTabStop(Window* dialog, Window* from, bool previous) {
  const auto& kids = dialog->children;
  int n = static_cast<int>(kids.size());
  int at = from ? indexOf(kids, from->handle) : -1;
  std::vector<Window*> own = from ? groupOf(from) : std::vector<Window*>{};
  for (int k = 1; k <= n; ++k) {
    int i = at < 0 ? (previous ? n - k : k - 1) : (previous ? (at - k + n) % n : (at + k) % n);
    Window* c = kids[static_cast<size_t>(i)];
    if (!(c->style & WS_TABSTOP)) continue;
    if (isRadioButton(c) && std::find(own.begin(), own.end(), c) != own.end()) continue;
    if (Window* t = tabTarget(c)) return t->handle;
  }
  return from ? from->handle : nullptr;
}

void rememberFocus(Window* control) {
  Window* p = control ? control->parent : nullptr;
  if (p && p->dialog) p->dialog->lastFocus = control->handle;
}

void dialogEnter(Window* dialog) {
  HWND h = dialog->handle;
  LRESULT def = SendMessage(h, DM_GETDEFID, 0, 0);
  int id = HIWORD(def) == DC_HASDEFID ? static_cast<INT16>(LOWORD(def)) : IDOK;
  HWND b = GetDlgItem(h, id);
  if (b && !IsWindowEnabled(b)) {
    MessageBeep(0);
    return;
  }
  SendMessage(h, WM_COMMAND, commandId(id), MAKELPARAM(WORD_FROM_HWND(b), BN_CLICKED));
}

void dialogEscape(Window* dialog) { cancelCommand(dialog->handle, false); }

int runModalDialog(const DialogResource* t, HWND owner, DLGPROC proc, LPARAM param) {
  Outcome out;
  HWND prevFocus = GetFocus();
  Window* ownerTop = topLevelOf(fromHandle(owner));
  HWND ownerH = ownerTop ? ownerTop->handle : nullptr;
  HWND h = createDialog(t, owner, proc, param, true, &out);
  if (!h) return -1;
  bool disabled = ownerH && IsWindowEnabled(ownerH);
  if (disabled) EnableWindow(ownerH, FALSE);
  if (!out.ended && !out.destroyed) {
    ShowWindow(h, SW_SHOW);
    if (dialogHook()) scheduleHook(h, 0);
    runModalLoop([&out] { return out.ended || out.destroyed; }, h);
  }
  if (out.hookTimer) loop::cancelTimer(out.hookTimer);
  // The owner comes back before the dialog goes, so that it is the window
  // that is activated next.
  if (disabled && IsWindow(ownerH)) EnableWindow(ownerH, TRUE);
  if (Window* w = fromHandle(h); w && w->dialog) w->dialog->outcome = nullptr;
  if (IsWindow(h)) DestroyWindow(h);
  restoreFocus(prevFocus, ownerH);
  return out.result;
}

}  // namespace ctl

void testing::SetDialogHook(DialogHook hook) { dialogHook() = std::move(hook); }

}  // namespace plat

using namespace plat;

int DialogBox(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(inst, name, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE, LPCSTR name, HWND owner, DLGPROC proc, LPARAM initParam) {
  return ctl::runModalDialog(res::findDialog(name), owner, proc, initParam);
}

HWND CreateDialog(HINSTANCE, LPCSTR name, HWND owner, DLGPROC proc) {
  const DialogResource* t = res::findDialog(name);
  HWND h = createDialog(t, owner, proc, 0, false, nullptr);
  if (h && (t->style & WS_VISIBLE)) ShowWindow(h, SW_SHOW);
  return h;
}

BOOL EndDialog(HWND h, int result) {
  Window* w = fromHandle(h);
  if (!w || !w->dialog) return FALSE;
  DialogState* d = w->dialog;
  if (d->outcome) {
    d->outcome->ended = true;
    d->outcome->result = result;
  }
  // A modeless dialog only disappears; its owner destroys it.
  if (!d->modal) ShowWindow(h, SW_HIDE);
  loop::wake();
  return TRUE;
}

// Keys reach the controls natively, so there is nothing to translate: the
// dialog's own messages (and its controls') are dispatched here, as on
// Windows, and everything else is left to the caller.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  Window* d = fromHandle(dialog);
  Window* t = msg ? fromHandle(msg->hwnd) : nullptr;
  if (!d || !t) return FALSE;
  Window* p = t;
  while (p && p != d) p = p->parent;
  if (!p) return FALSE;
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  if (HWND c = GetDlgItem(dialog, id)) SetWindowText(c, text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buf, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    if (buf && size > 0) buf[0] = 0;
    return 0;
  }
  return GetWindowText(c, buf, size);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char buf[16];
  if (isSigned)
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  else
    std::snprintf(buf, sizeof buf, "%u", value);
  SetDlgItemText(dialog, id, buf);
}

// Leading and trailing spaces are allowed; anything else that is not a
// digit (a sign for signed values) makes the text "not a number".
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND c = GetDlgItem(dialog, id);
  if (!c) return 0;
  std::string text(static_cast<size_t>(GetWindowTextLength(c)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(c, text.data(), static_cast<int>(text.size()))));
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (isSigned && i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  unsigned long long v = 0;
  size_t digits = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
    if (v > 0xFFFFFFFFull) return 0;
  }
  while (i < n && text[i] == ' ') ++i;
  if (digits == 0 || i != n) return 0;
  if (isSigned && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (translated) *translated = TRUE;
  if (negative) return static_cast<UINT>(-static_cast<long long>(v));
  return static_cast<UINT>(v);
}

void CheckDlgButton(HWND dialog, int id, UINT check) { SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0); }

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

void CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id)
    if (GetDlgItem(dialog, id)) CheckDlgButton(dialog, id, id == check ? 1 : 0);
}

// The next (previous) control of `ctl`'s group, wrapping. Hidden and
// disabled controls are skipped; `ctl` itself comes back when the group has
// nothing else.
HWND GetNextDlgGroupItem(HWND dialog, HWND ctl, BOOL previous) {
  Window* d = fromHandle(dialog);
  if (!d || d->children.empty()) return nullptr;
  Window* c = fromHandle(ctl);
  if (!c || c->parent != d) c = d->children.front();
  std::vector<Window*> group = ctl::groupOf(c);
  int m = static_cast<int>(group.size());
  int at = indexOf(group, c->handle);
  for (int k = 1; k < m; ++k) {
    Window* g = group[static_cast<size_t>(previous ? (at - k + m) % m : (at + k) % m)];
    if (usable(g)) return g->handle;
  }
  return c->handle;
}

// The next (previous) visible, enabled control with WS_TABSTOP, wrapping;
// with no `ctl`, the first (last) one.
HWND GetNextDlgTabItem(HWND dialog, HWND ctl, BOOL previous) {
  Window* d = fromHandle(dialog);
  if (!d) return nullptr;
  const auto& kids = d->children;
  int n = static_cast<int>(kids.size());
  int at = indexOf(kids, ctl);
  for (int k = 1; k <= n; ++k) {
    int i = at < 0 ? (previous ? n - k : k - 1) : (previous ? (at - k + n) % n : (at + k) % n);
    Window* c = kids[static_cast<size_t>(i)];
    if ((c->style & WS_TABSTOP) && usable(c)) return c->handle;
  }
  return nullptr;
}
