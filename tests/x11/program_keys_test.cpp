// Typing through the whole program on X: each key goes to the main window
// as the key events Qt's X platform makes of it on a US or a German layout
// (modifier keys first, then the key with its Qt key, modifiers, text, X key
// code, keysym and X modifier state; an input method's composed text as its
// event), and what the terminal sends is read on the host's end of the line.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "plat/testing.h"
#include "shell/state.h"

namespace {

// X's modifier masks and the key codes of the modifier keys.
constexpr quint32 kXShift = 0x01, kXControl = 0x04, kXNumLock = 0x10, kXLevel3 = 0x80;

struct Stroke {
  int key;
  Qt::KeyboardModifiers mods;
  quint32 code, keysym;
  QString text;
  bool numLock = true;
  QString commit;  // not empty: an input method's text instead of a key
};

struct Case {
  std::string what;
  std::vector<Stroke> strokes;
  std::string sent;  // what the host receives ("" nothing)
};

Stroke Key(quint32 code, int key, QString text, Qt::KeyboardModifiers mods = Qt::NoModifier,
           quint32 keysym = 0) {
  if (!keysym) keysym = text.isEmpty() ? 0 : text.at(0).toLower().unicode();
  return Stroke{key, mods, code, keysym, std::move(text), true, {}};
}
Stroke Shifted(quint32 code, int key, QString text) { return Key(code, key, std::move(text), Qt::ShiftModifier); }
Stroke AltGr(quint32 code, int key, QString text) {
  return Key(code, key, std::move(text), Qt::GroupSwitchModifier);
}
Stroke Ctrl(quint32 code, int key, QString text, bool shift = false) {
  return Key(code, key, std::move(text), Qt::ControlModifier | (shift ? Qt::ShiftModifier : Qt::NoModifier),
             static_cast<quint32>(key < 0x100 ? QChar(key).toLower().unicode() : 0));
}
Stroke Pad(quint32 code, int key, quint32 keysym, QString text, bool numLock) {
  Stroke s = Key(code, key, std::move(text), Qt::KeypadModifier, keysym);
  s.numLock = numLock;
  return s;
}
Stroke Commit(QString text) {
  return Stroke{0, {}, 0, 0, {}, true, std::move(text)};
}

quint32 XState(Qt::KeyboardModifiers mods, bool numLock) {
  return (mods & Qt::ShiftModifier ? kXShift : 0) | (mods & Qt::ControlModifier ? kXControl : 0) |
         (mods & Qt::GroupSwitchModifier ? kXLevel3 : 0) | (numLock ? kXNumLock : 0);
}

void Send(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 code, quint32 keysym,
          quint32 state, const QString& text = {}) {
  QKeyEvent e(type, key, mods, code, keysym, state, text);
  QApplication::sendEvent(w, &e);
}

// The modifier keys go down one after the other, each adding itself to the
// state the next key sees, and come up in the reverse order.
void Type(QWidget* w, const Stroke& s) {
  if (!s.commit.isEmpty()) {
    QInputMethodEvent e;
    e.setCommitString(s.commit);
    QApplication::sendEvent(w, &e);
    return;
  }
  struct Modifier {
    Qt::KeyboardModifier mod;
    int key;
    quint32 code, keysym;
  };
  const Modifier kModifiers[] = {{Qt::ControlModifier, Qt::Key_Control, 37, 0xffe3},
                                 {Qt::ShiftModifier, Qt::Key_Shift, 50, 0xffe1},
                                 {Qt::GroupSwitchModifier, Qt::Key_AltGr, 108, 0xfe03}};
  Qt::KeyboardModifiers held;
  std::vector<const Modifier*> pressed;
  for (const Modifier& m : kModifiers)
    if (s.mods & m.mod) {
      Send(w, QEvent::KeyPress, m.key, held | m.mod, m.code, m.keysym, XState(held, s.numLock));
      held |= m.mod;
      pressed.push_back(&m);
    }
  quint32 state = XState(held, s.numLock);
  Send(w, QEvent::KeyPress, s.key, s.mods, s.code, s.keysym, state, s.text);
  Send(w, QEvent::KeyRelease, s.key, s.mods, s.code, s.keysym, state, s.text);
  for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) {
    Qt::KeyboardModifiers before = held;
    held &= ~(*it)->mod;
    Send(w, QEvent::KeyRelease, (*it)->key, held, (*it)->code, (*it)->keysym, XState(before, s.numLock));
  }
}

// The printable ASCII characters on a US keyboard: X key code, the
// character without and with Shift.
struct UsKey {
  quint32 code;
  char plain, shifted;
};
const UsKey kUs[] = {
    {10, '1', '!'}, {11, '2', '@'}, {12, '3', '#'}, {13, '4', '$'},  {14, '5', '%'}, {15, '6', '^'},
    {16, '7', '&'}, {17, '8', '*'}, {18, '9', '('}, {19, '0', ')'},  {20, '-', '_'}, {21, '=', '+'},
    {24, 'q', 'Q'}, {25, 'w', 'W'}, {26, 'e', 'E'}, {27, 'r', 'R'},  {28, 't', 'T'}, {29, 'y', 'Y'},
    {30, 'u', 'U'}, {31, 'i', 'I'}, {32, 'o', 'O'}, {33, 'p', 'P'},  {34, '[', '{'}, {35, ']', '}'},
    {38, 'a', 'A'}, {39, 's', 'S'}, {40, 'd', 'D'}, {41, 'f', 'F'},  {42, 'g', 'G'}, {43, 'h', 'H'},
    {44, 'j', 'J'}, {45, 'k', 'K'}, {46, 'l', 'L'}, {47, ';', ':'},  {48, '\'', '"'}, {49, '`', '~'},
    {51, '\\', '|'}, {52, 'z', 'Z'}, {53, 'x', 'X'}, {54, 'c', 'C'}, {55, 'v', 'V'}, {56, 'b', 'B'},
    {57, 'n', 'N'}, {58, 'm', 'M'}, {59, ',', '<'}, {60, '.', '>'},  {61, '/', '?'}, {65, ' ', ' '},
};

// Qt names a letter's key by its capital, every other key by its character.
int QtKeyOf(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<unsigned char>(c); }

std::vector<Case> UsPrintable() {
  std::vector<Case> cases;
  for (int c = 0x20; c < 0x7F; ++c)
    for (const UsKey& k : kUs) {
      if (k.plain != c && k.shifted != c) continue;
      QString text(QChar(static_cast<char16_t>(c)));
      Stroke s = k.plain == c ? Key(k.code, QtKeyOf(k.plain), text) : Shifted(k.code, QtKeyOf(k.shifted), text);
      cases.push_back({std::string("US ") + static_cast<char>(c), {s}, std::string(1, static_cast<char>(c))});
      break;
    }
  return cases;
}

const QString kNone;
QString U(char16_t c) { return QString(QChar(c)); }

std::vector<Case> OtherKeys() {
  Stroke deadAcute = Key(21, Qt::Key_Dead_Acute, kNone, Qt::NoModifier, 0xfe51);
  Stroke deadGrave = Key(21, Qt::Key_Dead_Grave, kNone, Qt::ShiftModifier, 0xfe50);
  Stroke deadCircumflex = Key(49, Qt::Key_Dead_Circumflex, kNone, Qt::NoModifier, 0xfe52);
  Stroke left = Key(113, Qt::Key_Left, kNone, Qt::NoModifier, 0xff51);
  return {
      // A German keyboard.
      {"DE #", {Key(51, Qt::Key_NumberSign, "#")}, "#"},
      {"DE !", {Shifted(10, Qt::Key_Exclam, "!")}, "!"},
      {"DE \xa7", {Shifted(12, Qt::Key_section, U(0x00a7))}, "\xa7"},
      {"DE $", {Shifted(13, Qt::Key_Dollar, "$")}, "$"},
      {"DE %", {Shifted(14, Qt::Key_Percent, "%")}, "%"},
      {"DE &", {Shifted(15, Qt::Key_Ampersand, "&")}, "&"},
      {"DE /", {Shifted(16, Qt::Key_Slash, "/")}, "/"},
      {"DE (", {Shifted(17, Qt::Key_ParenLeft, "(")}, "("},
      {"DE )", {Shifted(18, Qt::Key_ParenRight, ")")}, ")"},
      {"DE \xdf", {Key(20, Qt::Key_ssharp, U(0x00df))}, "\xdf"},
      {"DE \xe4", {Key(48, Qt::Key_Adiaeresis, U(0x00e4))}, "\xe4"},
      {"DE \xf6", {Key(47, Qt::Key_Odiaeresis, U(0x00f6))}, "\xf6"},
      {"DE \xfc", {Key(34, Qt::Key_Udiaeresis, U(0x00fc))}, "\xfc"},
      {"DE \xc4", {Shifted(48, Qt::Key_Adiaeresis, U(0x00c4))}, "\xc4"},
      {"DE z", {Key(29, Qt::Key_Z, "z")}, "z"},
      // AltGr.
      {"DE AltGr+Q @", {AltGr(24, Qt::Key_At, "@")}, "@"},
      {"DE AltGr+E euro", {AltGr(26, 0x20AC, U(0x20ac))}, "\x80"},
      {"DE AltGr+7 {", {AltGr(16, Qt::Key_BraceLeft, "{")}, "{"},
      {"DE AltGr+\xdf \\", {AltGr(20, Qt::Key_Backslash, "\\")}, "\\"},
      {"DE AltGr+< |", {AltGr(94, Qt::Key_Bar, "|")}, "|"},
      {"DE AltGr+2 \xb2", {AltGr(11, Qt::Key_twosuperior, U(0x00b2))}, "\xb2"},
      // Dead keys as they come without an input method, and what an input
      // method makes of them.
      {"dead acute, e", {deadAcute, Key(26, Qt::Key_E, "e")}, "\xe9"},
      {"dead circumflex, Shift+a", {deadCircumflex, Shifted(38, Qt::Key_A, "A")}, "\xc2"},
      {"dead acute, space", {deadAcute, Key(65, Qt::Key_Space, " ")}, "\xb4"},
      {"dead grave, x", {deadGrave, Key(53, Qt::Key_X, "x")}, "`x"},
      {"dead acute, Left", {deadAcute, left}, "\033[D"},
      {"dead acute twice", {deadAcute, deadAcute}, "\xb4"},
      {"input method \xe9", {Commit(U(0x00e9))}, "\xe9"},
      {"input method euro", {Commit(U(0x20ac))}, "\x80"},
      // Characters outside the line's character set send nothing.
      {"Cyrillic zhe", {Key(39, 0x416, U(0x0436), Qt::NoModifier, 0x6d6)}, ""},
      {"input method o double acute", {Commit(U(0x0151))}, ""},
      // Ctrl and Shift.
      {"Ctrl+a", {Ctrl(38, Qt::Key_A, U(0x0001))}, "\x01"},
      {"Ctrl+Shift+a", {Ctrl(38, Qt::Key_A, U(0x0001), true)}, "\x01"},
      {"Ctrl+z", {Ctrl(52, Qt::Key_Z, U(0x001a))}, "\x1a"},
      {"Ctrl+[", {Ctrl(34, Qt::Key_BracketLeft, U(0x001b))}, "\x1b"},
      {"Ctrl+\\", {Ctrl(51, Qt::Key_Backslash, U(0x001c))}, "\x1c"},
      {"Ctrl+]", {Ctrl(35, Qt::Key_BracketRight, U(0x001d))}, "\x1d"},
      {"Ctrl+Space", {Ctrl(65, Qt::Key_Space, QString(QChar(0)))}, std::string(1, '\0')},
      {"Ctrl+2", {Ctrl(11, Qt::Key_2, QString(QChar(0)))}, std::string(1, '\0')},
      {"Ctrl+Shift+2 (Ctrl+@)", {Ctrl(11, Qt::Key_At, QString(QChar(0)), true)}, std::string(1, '\0')},
      {"Ctrl+6", {Ctrl(15, Qt::Key_6, U(0x001e))}, "\x1e"},
      {"Ctrl+Shift+6 (Ctrl+^)", {Ctrl(15, Qt::Key_AsciiCircum, U(0x001e), true)}, "\x1e"},
      {"Ctrl+-", {Ctrl(20, Qt::Key_Minus, U(0x001f))}, "\x1f"},
      {"Ctrl+Shift+- (Ctrl+_)", {Ctrl(20, Qt::Key_Underscore, U(0x001f), true)}, "\x1f"},
      {"Ctrl+/", {Ctrl(61, Qt::Key_Slash, U(0x001f))}, "\x1f"},
      {"Ctrl+Shift+/ (Ctrl+?)", {Ctrl(61, Qt::Key_Question, "?", true)}, "\x7f"},
      {"DE Ctrl+Shift+7 (Ctrl+/)", {Ctrl(16, Qt::Key_Slash, "/", true)}, "\x1f"},
      {"DE Ctrl+Shift+\xdf (Ctrl+?)", {Ctrl(20, Qt::Key_Question, "?", true)}, "\x7f"},
      {"Ctrl+1", {Ctrl(10, Qt::Key_1, "1")}, ""},
      {"Backspace", {Key(22, Qt::Key_Backspace, "\b", Qt::NoModifier, 0xff08)}, "\b"},
      {"Ctrl+Backspace", {Ctrl(22, Qt::Key_Backspace, "\x7f")}, "\x7f"},
      {"Return", {Key(36, Qt::Key_Return, "\r", Qt::NoModifier, 0xff0d)}, "\r"},
      {"Ctrl+Return", {Ctrl(36, Qt::Key_Return, "\n")}, "\n"},
      {"Shift+Tab", {Key(23, Qt::Key_Backtab, kNone, Qt::ShiftModifier, 0xfe20)}, "\t"},
      {"Escape", {Key(9, Qt::Key_Escape, "\x1b", Qt::NoModifier, 0xff1b)}, "\x1b"},
      // The keypad in application mode, Num Lock read with each key.
      {"keypad + Num Lock on", {Pad(86, Qt::Key_Plus, 0xffab, "+", true)}, "\033Ol"},
      {"keypad + Num Lock off", {Pad(86, Qt::Key_Plus, 0xffab, "+", false)}, "+"},
      {"keypad - Num Lock off", {Pad(82, Qt::Key_Minus, 0xffad, "-", false)}, "-"},
      {"keypad - Num Lock on", {Pad(82, Qt::Key_Minus, 0xffad, "-", true)}, "\033Om"},
      {"keypad * Num Lock on", {Pad(63, Qt::Key_Asterisk, 0xffaa, "*", true)}, "\033OM"},
      {"keypad * Num Lock off", {Pad(63, Qt::Key_Asterisk, 0xffaa, "*", false)}, "*"},
      {"keypad + Num Lock on again", {Pad(86, Qt::Key_Plus, 0xffab, "+", true)}, "\033Ol"},
      {"keypad 5 Num Lock on", {Pad(84, Qt::Key_5, 0xffb5, "5", true)}, "\033Ou"},
      {"keypad . Num Lock on", {Pad(91, Qt::Key_Period, 0xffae, ".", true)}, "\033On"},
      {"Up", {Key(111, Qt::Key_Up, kNone, Qt::NoModifier, 0xff52)}, "\033[A"},
      {"F1", {Key(67, Qt::Key_F1, kNone, Qt::NoModifier, 0xffbe)}, "\033OP"},
      // Shows that the row before it sent nothing.
      {"US z", {Key(52, Qt::Key_Z, "z")}, "z"},
  };
}

class ProgramKeys : public e2e::ProgramTest {};

TEST_F(ProgramKeys, EveryKeyOfAUsAndAGermanKeyboardReachesTheLine) {
  InChild([&] {
    e2e::Pty host;
    WriteProfile(e2e::Com1(host), "AltKeypad=1\n");
    RunTarvek([&] {
      auto* w = static_cast<QWidget*>(plat::testing::KeyboardWidget(shell.hwndMain));
      ASSERT_NE(w, nullptr);
      std::vector<Case> cases = UsPrintable();
      EXPECT_EQ(cases.size(), 95u);
      for (Case& c : OtherKeys()) cases.push_back(std::move(c));
      std::string want;
      for (const Case& c : cases) {
        for (const Stroke& s : c.strokes) Type(w, s);
        want += c.sent;
        // A key that sends nothing is shown by the next key's bytes alone.
        PumpUntil([&] { return host.received().size() >= want.size(); }, 2000);
        if (host.received() != want) {
          size_t from = want.size() - c.sent.size();
          std::string got = host.received().size() > from ? host.received().substr(from) : "";
          ADD_FAILURE() << c.what << ": the host got \"" << got << "\", not \"" << c.sent << "\"";
          want = host.received();
        }
      }
      Close();
    });
  });
}

// Rolled-over typing: a key still down when an input method hands over its
// text, and a key after it. The text goes between the two characters.
TEST_F(ProgramKeys, AnInputMethodsTextKeepsItsPlaceBetweenKeysTypedAhead) {
  InChild([&] {
    e2e::Pty host;
    WriteProfile(e2e::Com1(host));
    RunTarvek([&] {
      auto* w = static_cast<QWidget*>(plat::testing::KeyboardWidget(shell.hwndMain));
      ASSERT_NE(w, nullptr);
      Send(w, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 'a', kXNumLock, "a");
      QInputMethodEvent commit;
      commit.setCommitString(U(0x00e9));
      QApplication::sendEvent(w, &commit);
      Send(w, QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, 56, 'b', kXNumLock, "b");
      Send(w, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 'a', kXNumLock, "a");
      Send(w, QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, 56, 'b', kXNumLock, "b");
      PumpUntil([&] { return host.received().size() >= 3; }, 2000);
      EXPECT_EQ(host.received(), "a\xe9" "b");
      Close();
    });
  });
}

}  // namespace
