// Message boxes: a dialog built at run time (icon, text, a row of buttons)
// and run as every modal dialog is, by the platform's own loop. Escape
// answers Cancel where there is a Cancel button, OK in a box that has only
// OK, and nothing otherwise. With the test hook set no box is shown: the
// hook answers.
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>
#include <string>
#include <vector>

#include "core/input.h"
#include "plat/testing.h"
#include "qt/app.h"
#include "qt/controls.h"
#include "qt/native.h"
#include "user/controls.h"

namespace plat::qt {
namespace {

// The static is constructed on first use, and stays empty until a test sets a hook.
testing::MessageBoxHook& boxHook() {
  static testing::MessageBoxHook h;
  return h;
}

struct ButtonSpec {
  int id;
  const char* text;
};

// The buttons of each MB_ type, in the order in which they appear.
std::vector<ButtonSpec> buttonsOf(UINT type) {
  // The low four bits choose the set, and unknown values get a lone OK. The list is never empty,
  // which the default button's index relies on.
  switch (type & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// The desktop's standard icons, by Windows' system icon numbers.
const char* iconName(UINT type) {
  // Null means no icon; the layout then reserves no room for one.
  switch (type & 0xF0) {
    case MB_ICONHAND: return "#32513";
    case MB_ICONQUESTION: return "#32514";
    case MB_ICONEXCLAMATION: return "#32515";
    case MB_ICONASTERISK: return "#32516";
    default: return nullptr;
  }
}

// Lives on MessageBox's stack while the modal loop runs; the dialog keeps only a pointer to it.
struct BoxInfo {
  int defId;
  bool okOnly;
};

BOOL boxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowPtr(h, 0, reinterpret_cast<void*>(lParam));
      SetFocus(GetDlgItem(h, reinterpret_cast<BoxInfo*>(lParam)->defId));
      // FALSE tells the dialog manager that the focus has already been set, so it does not move it
      // to the first control.
      return FALSE;
    }
    case WM_COMMAND: {
      auto* info = static_cast<BoxInfo*>(GetWindowPtr(h, 0));
      int id = LOWORD(wParam);
      // The range is 1 to 7, and the button must exist in this box: a Cancel command in a Yes/No
      // box therefore ends nothing.
      if (id >= IDOK && id <= IDNO && GetDlgItem(h, id))
        EndDialog(h, id);
      else if (id == IDCANCEL && info && info->okOnly)
        EndDialog(h, IDOK);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Pixels to dialog units, rounded up so that nothing is cut.
INT16 unitsX(int px, const ctl::BaseUnits& b) { return static_cast<INT16>((px * 4 + b.cx - 1) / b.cx); }
// With a base height of 16, 17 pixels give (136 + 15) / 16 = 9 units, which is 18 pixels.
INT16 unitsY(int px, const ctl::BaseUnits& b) { return static_cast<INT16>((px * 8 + b.cy - 1) / b.cy); }

// Lays the box out in pixels and builds its template.
struct Layout {
  std::vector<DialogControl> controls;
  // Points into controls, so that vector must not change once this is filled in.
  DialogResource tmpl{};
};

// The message comes twice: text is measured, textBytes goes into the template. The template
// borrows the pointers of textBytes and caption, so both strings must outlive the dialog.
void layOut(Layout& l, HWND owner, const QString& text, const std::string& textBytes, const std::string& caption,
            UINT type) {
  ensureApp();
  const ctl::BaseUnits bu = ctl::dialogBaseUnits();
  QFontMetrics fm(QApplication::font());
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const int margin = 12, gap = 12, icon = iconName(type) ? 32 : 0;
  // On a screen 1920 wide with an icon, text wraps at 1200 - 32 - 36 = 1132 pixels; 160 is the
  // floor on narrow screens.
  int maxText = std::max(160, avail.width() * 5 / 8 - icon - 3 * margin);
  QRect tr = fm.boundingRect(QRect(0, 0, maxText, 10000), Qt::TextWordWrap | Qt::TextExpandTabs, text);
  // At least one line high, even when there is no text.
  int textW = tr.width() + 4, textH = std::max(tr.height(), fm.height());

  std::vector<ButtonSpec> buttons = buttonsOf(type);
  int buttonW = 75, buttonH = fm.height() + 10, spacing = 6;
  for (const ButtonSpec& b : buttons)
    buttonW = std::max(buttonW, fm.horizontalAdvance(withoutMnemonics(QString::fromLatin1(b.text))) + 20);
  // All buttons share the widest one's width: three of 75 make 3 * 75 + 2 * 6 = 237.
  int rowW = static_cast<int>(buttons.size()) * buttonW + (static_cast<int>(buttons.size()) - 1) * spacing;
  int bodyW = (icon ? icon + gap : 0) + textW;
  int width = std::max(bodyW, rowW) + 2 * margin;
  int bodyH = std::max(icon, textH);
  int height = margin + bodyH + margin + buttonH + margin;

  // Bits 8 and 9 hold the default button's index, limited to the last button: MB_DEFBUTTON3 in a
  // two-button box picks index 1. MessageBox computes the same index for the focus, so the two
  // must stay in step.
  int defIndex = std::min(static_cast<int>((type >> 8) & 0x3), static_cast<int>(buttons.size()) - 1);
  int x = margin;
  if (const char* name = iconName(type)) {
    l.controls.push_back(DialogControl{20, "STATIC", name, SS_ICON, unitsX(x, bu), unitsY(margin, bu),
                                       unitsX(icon, bu), unitsY(icon, bu)});
    x += icon + gap;
  }
  // Text shorter than the icon is centred beside it: 16 high against 32 starts at 12 + 8 = 20.
  int textY = margin + (bodyH - textH) / 2;
  // SS_NOPREFIX shows an ampersand in the message as it is, instead of underlining the next
  // letter.
  l.controls.push_back(DialogControl{0xFFFF, "STATIC", textBytes.c_str(), SS_LEFT | SS_NOPREFIX, unitsX(x, bu),
                                     unitsY(textY, bu), unitsX(textW, bu), unitsY(textH, bu)});
  int bx = (width - rowW) / 2, by = height - margin - buttonH;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // Only the first button starts a group, so the whole row is one group for the arrow keys.
    DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                  (static_cast<int>(i) == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    l.controls.push_back(DialogControl{buttons[i].id, "BUTTON", buttons[i].text, style,
                                       unitsX(bx + static_cast<int>(i) * (buttonW + spacing), bu),
                                       unitsY(by, bu), unitsX(buttonW, bu), unitsY(buttonH, bu)});
  }

  // Centred over the owner's window, else on the screen.
  QRect over = avail;
  if (plat::Window* o = plat::fromHandle(owner))
    if (QWidget* f = frameWidgetOf(o); f && f->isVisible()) over = f->frameGeometry();
  int sx = over.x() + (over.width() - width) / 2, sy = over.y() + (over.height() - height) / 2;
  // DS_ABSALIGN makes the position count from the screen, as sx and sy do, not from the owner. A
  // position left of or above the origin is moved to 0.
  l.tmpl = DialogResource{nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN,
                          static_cast<INT16>(std::max(0, sx) * 4 / bu.cx), static_cast<INT16>(std::max(0, sy) * 8 / bu.cy),
                          unitsX(width, bu), unitsY(height, bu), caption.c_str(), l.controls.data(),
                          static_cast<int>(l.controls.size())};
}

}  // namespace
}  // namespace plat::qt

// Setting an empty hook brings the real boxes back.
void plat::testing::SetMessageBoxHook(MessageBoxHook hook) { plat::qt::boxHook() = std::move(hook); }

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  using namespace plat::qt;
  std::string t = text ? text : "";
  std::string c = caption ? caption : "Error";
  struct Up {  // notices wait while the box is up
    Up() { plat::core::messageBoxOpened(); }
    ~Up() { plat::core::messageBoxClosed(); }
  } up;
  // The hook is called through a copy, so it may replace itself while it runs. Notices wait during
  // its call too, since up already exists.
  if (plat::testing::MessageBoxHook hook = boxHook()) return hook(owner, t, c, type);
  Layout l;
  layOut(l, owner, fromBytes(t), t, c, type);
  std::vector<ButtonSpec> buttons = buttonsOf(type);
  int defIndex = std::min(static_cast<int>((type >> 8) & 0x3), static_cast<int>(buttons.size()) - 1);
  BoxInfo info{buttons[static_cast<size_t>(defIndex)].id, (type & 0x0F) == MB_OK};
  // Returns only when the dialog has ended, so the locals it points to stay alive throughout.
  int r = plat::ctl::runModalDialog(&l.tmpl, owner, boxProc, reinterpret_cast<LPARAM>(&info));
  // A negative result becomes 0, the value by which MessageBox reports failure.
  return r < 0 ? 0 : r;
}
