// The native widgets behind the predefined classes (STATIC, BUTTON, EDIT,
// LISTBOX, COMBOBOX, SCROLLBAR) and the dialog class, and what their window
// procedures share.
//
// Every control keeps a ControlState in its Window record. The widget shows
// the state; the program changes it only through messages, which never
// notify (a counter keeps the widget's own signals quiet while they run),
// except where Windows does (EN_CHANGE after WM_SETTEXT). What the
// user does is reported to the parent as WM_COMMAND (or WM_VSCROLL and
// WM_HSCROLL from scroll bars), sent at once.
#pragma once

#include "qt/charset.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

#include "core/window.h"

namespace plat {

struct ControlState {
  enum Kind { Container, Static, Button, Edit, ListBox, ComboBox, ScrollBar, Dialog };
  Kind kind = Container;
  QPointer<QWidget> widget;
  int quiet = 0;                   // > 0: the program is changing the control
  std::vector<std::string> items;  // list-box and combo-box strings, as the program gave them
};

}  // namespace plat

namespace plat::qt {

// Called by the window code for every window of a predefined class: the
// widget to show it. `parentWidget` is the parent window's widget (null for
// a top-level dialog, which is made transient for its owner's frame).
QWidget* createControlWidget(plat::Window* w, QWidget* parentWidget);

// The SB_CTL state of a scroll-bar control (w->vscroll for SBS_VERT, else
// w->hscroll) changed: show it.
void controlScrollBarChanged(plat::Window* w);

// ---- Shared by the controls -----------------------------------------------------

// The program's 8-bit text (Windows-1252) and Qt's.

// Text without its "&" mnemonic marks ("&&" is one "&").
QString withoutMnemonics(const QString& text);

// Keeps the widget's signals from notifying while the program works on it.
class Quiet {
 public:
  explicit Quiet(ControlState* s) : s_(s) { ++s_->quiet; }
  ~Quiet() { --s_->quiet; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  ControlState* s_;
};

// The control of a handle whose widget still exists, or null.
plat::Window* liveControl(HWND h);

// Sends WM_COMMAND with `code` from control `w` to its parent, unless the
// program itself is changing the control.
void notifyParent(plat::Window* w, WORD code);

// Makes `widget` the control's widget: focus policy from WS_TABSTOP (with
// `clickFocus` for controls that take the focus when clicked), focus
// reporting, the state record.
void attachControl(plat::Window* w, QWidget* widget, ControlState::Kind kind, bool clickFocus);

// The focus of `part` (a widget inside a control) is the control's.
void reportFocusOf(QWidget* part, plat::Window* w);

// Messages every control answers the same way (WM_DESTROY, WM_SETFOCUS,
// WM_SETREDRAW). True when `msg` was one of them; *result is its answer.
bool commonMessage(plat::Window* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Copies `s` into a caller's buffer of `size` bytes as WM_GETTEXT does;
// returns the length copied.
LRESULT copyOut(const std::string& s, WPARAM size, LPARAM buf);

// The string a message's lParam points at ("" for null).
std::string stringArg(LPARAM lParam);

// Widget factories, one per class (controls_*.cpp, dialogframe.cpp).
QWidget* createStatic(plat::Window* w, QWidget* parent);
QWidget* createButton(plat::Window* w, QWidget* parent);
QWidget* createEdit(plat::Window* w, QWidget* parent);
QWidget* createListBox(plat::Window* w, QWidget* parent);
QWidget* createComboBox(plat::Window* w, QWidget* parent);
QWidget* createScrollBar(plat::Window* w, QWidget* parent);
QWidget* createDialogFrame(plat::Window* w, QWidget* parent);

// What a control's mnemonic does, typed with Alt or, while the focus is on a
// button, alone: a check box or radio button takes the focus and is
// clicked, a push button is clicked, a label hands the focus on to the
// control it names. Done at once, before the next key is taken.
void actOnMnemonic(plat::Window* w);

// The enabled, visible control of `dialog` whose mnemonic is `c` (in either
// case), searched from the control after `from` on, wrapping; or null.
plat::Window* mnemonicControl(plat::Window* dialog, plat::Window* from, QChar c);

// A static control's label: its mnemonic moves the focus to `buddy`.
void setStaticBuddy(plat::Window* label, QWidget* buddy);

}  // namespace plat::qt
