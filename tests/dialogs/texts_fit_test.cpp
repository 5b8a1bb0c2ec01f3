// Every control's text fits its control, in every dialog template the
// program registers, at the desktop scalings users have (100, 125 and 150%,
// through QT_SCALE_FACTOR): each dialog is made as the program makes it, and
// each control's text is measured with the control's own font and style
// against the rectangle it got. With TARVEK_DIALOG_SHOTS=DIR set, a PNG of
// every dialog at every scaling is written there.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/native.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "resources/resources.h"
#include "support/child.h"

// The platform's own stripping of "&" from a control's text (platform/qt/controls.h,
// whose includes are the platform's private ones).
namespace plat::qt {
QString withoutMnemonics(const QString& text);
}

namespace {

BOOL NoProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

std::string NameOf(const DialogResource* t) {
  if (IS_INTRESOURCE(t->name)) return std::to_string(reinterpret_cast<uintptr_t>(t->name));
  return t->name;
}

// What a control shows of its text.
QString Shown(const QString& text) { return plat::qt::withoutMnemonics(text); }

// Why control `w` does not show its whole text, or "".
std::string Clipped(QWidget* w) {
  QFontMetrics fm = w->fontMetrics();
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    if (g->title().isEmpty()) return "";
    return g->minimumSizeHint().width() > g->width() ? "group title needs " + std::to_string(g->minimumSizeHint().width()) : "";
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    QString text = Shown(b->text());
    if (text.isEmpty()) return "";
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = text;
    QStyle::SubElement e = qobject_cast<QCheckBox*>(b)      ? QStyle::SE_CheckBoxContents
                           : qobject_cast<QRadioButton*>(b) ? QStyle::SE_RadioButtonContents
                                                            : QStyle::SE_PushButtonContents;
    QRect room = b->style()->subElementRect(e, &opt, b);
    int need = fm.horizontalAdvance(text);
    if (need > room.width() || fm.height() > room.height())
      return "text " + std::to_string(need) + "x" + std::to_string(fm.height()) + " in " +
             std::to_string(room.width()) + "x" + std::to_string(room.height());
    return "";
  }
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text().isEmpty() || !l->pixmap().isNull()) return "";
    QString text = l->buddy() ? Shown(l->text()) : l->text();
    if (!l->wordWrap()) {
      int need = fm.horizontalAdvance(text);
      return need > l->width() ? "label needs " + std::to_string(need) : "";
    }
    // Wrapped: every word fits the width, and every line the height.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
      if (fm.horizontalAdvance(word) > l->width()) return "word \"" + word.toStdString() + "\" is wider";
    int need = l->heightForWidth(l->width());
    return need > l->height() ? "wrapped label needs " + std::to_string(need) + " rows of pixels" : "";
  }
  return "";
}

class DialogTexts : public ::testing::TestWithParam<const char*> {};

TEST_P(DialogTexts, FitTheirControls) {
  const char* scale = GetParam();
  testsupport::RunInChild([&] {
    setenv("QT_SCALE_FACTOR", scale, 1);
    HINSTANCE inst = GetProgramInstance();
    RegisterProgramResources(inst);
    // Child templates (the status box) need a window to sit in.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = inst;
    wc.lpszClassName = "TextsFitOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("TextsFitOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 900, 700, nullptr, nullptr,
                              inst, nullptr);
    ShowWindow(owner, SW_SHOW);
    std::vector<const DialogResource*> dialogs = plat::testing::RegisteredDialogs();
    EXPECT_GE(dialogs.size(), 15u);
    const char* shots = std::getenv("TARVEK_DIALOG_SHOTS");
    for (const DialogResource* t : dialogs) {
      std::string name = NameOf(t);
      HWND d = CreateDialog(inst, t->name, owner, NoProc);
      ASSERT_NE(d, nullptr) << name;
      ShowWindow(d, SW_SHOW);
      std::vector<HWND> items;
      EnumChildWindows(
          d, [](HWND h, LPARAM all) { return reinterpret_cast<std::vector<HWND>*>(all)->push_back(h), TRUE; },
          reinterpret_cast<LPARAM>(&items));
      ASSERT_EQ(items.size(), static_cast<size_t>(t->count)) << name;
      for (int i = 0; i < t->count; ++i) {
        const DialogControl& c = t->controls[i];
        HWND item = items[static_cast<size_t>(i)];
        QWidget* widget = plat::qt::widgetOfHandle(item);
        ASSERT_NE(widget, nullptr) << name << " control " << i;
        std::string why = Clipped(widget);
        EXPECT_EQ(why, "") << "dialog " << name << " at " << scale << ": \"" << (c.text ? c.text : "") << "\"";
      }
      if (shots) {
        std::string file = std::string(shots) + "/dialog_" + name + "_" + scale + ".png";
        HWND shot = (t->style & WS_CHILD) ? owner : d;
        EXPECT_TRUE(plat::testing::SaveWindowPng(shot, file.c_str())) << file;
      }
      DestroyWindow(d);
    }
    DestroyWindow(owner);
  });
}

INSTANTIATE_TEST_SUITE_P(Scalings, DialogTexts, ::testing::Values("1", "1.25", "1.5"),
                         [](const auto& info) {
                           std::string s = info.param;
                           for (char& ch : s)
                             if (ch == '.') ch = '_';
                           return "x" + s;
                         });

}  // namespace
