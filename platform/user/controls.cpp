// Registration of the predefined classes, and the string order and search
// that list boxes and combo boxes share.
#include "user/controls.h"

namespace plat {

// Registers the predefined control classes and the dialog class, each name with its window
// procedure, and answers what kind of control a window is. The kind tests compare the window's
// class name, so the spelling "BUTTON" here and in isButtonClass must stay the same. Sorting and
// searching both rest on compareNoCase, so insertion and lookup agree on which strings are equal.
void registerPredefinedClasses() {
  struct Entry {
    const char* name;
    WNDPROC proc;
  };
  static const Entry kClasses[] = {
      {"STATIC", ctl::staticProc},       {"BUTTON", ctl::buttonProc},
      {"EDIT", ctl::editProc},           {"LISTBOX", ctl::listBoxProc},
      {"COMBOBOX", ctl::comboBoxProc},   {"SCROLLBAR", ctl::scrollBarProc},
      {ctl::kDialogClass, ctl::dialogProc},
  };
  for (const Entry& e : kClasses) {
    WNDCLASS wc{};
    wc.lpfnWndProc = e.proc;
    wc.hInstance = GetProgramInstance();
    wc.lpszClassName = e.name;
    RegisterClass(&wc);
  }
}

namespace ctl {

bool isDialog(const Window* w) { return w && w->cls && w->cls->name == kDialogClass; }

static bool isButtonClass(const Window* w) { return w && w->cls && w->cls->name == "BUTTON"; }

bool isPushButton(const Window* w) {
  if (!isButtonClass(w)) return false;
  // The low four bits hold one button kind as a number, not separate flags, so they are compared
  // whole.
  DWORD kind = w->style & 0x0F;
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool isDefPushButton(const Window* w) { return isButtonClass(w) && (w->style & 0x0F) == BS_DEFPUSHBUTTON; }

bool isRadioButton(const Window* w) {
  if (!isButtonClass(w)) return false;
  DWORD kind = w->style & 0x0F;
  return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// Lower case in the 8-bit set: ASCII and the Latin-1 capitals.
static unsigned char lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // 0xC4 becomes 0xE4; 0xD7 is the multiplication sign, which has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  return c;
}

int compareNoCase(const std::string& a, const std::string& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = lower(static_cast<unsigned char>(a[i]));
    unsigned char y = lower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // With a common beginning the shorter string comes first: "ab" before "ABC".
  return a.size() < b.size() ? -1 : 1;
}

size_t sortedInsertPos(const std::vector<std::string>& items, const std::string& s) {
  size_t lo = 0, hi = items.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    // Needs items already in compareNoCase order. Equal entries are passed over: "B" into a, b, c
    // moves lo to 2, then c sets hi to 2, so it lands after b.
    if (compareNoCase(items[mid], s) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

static bool beginsWithNoCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && compareNoCase(s.substr(0, prefix.size()), prefix) == 0;
}

int findString(const std::vector<std::string>& items, int start, const std::string& prefix, bool exact) {
  int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  if (start < -1 || start >= n) start = -1;
  // Running k up to n tests the start item itself last: three items and start 1 give 2, 0, 1.
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const std::string& s = items[static_cast<size_t>(i)];
    if (exact ? compareNoCase(s, prefix) == 0 : beginsWithNoCase(s, prefix)) return i;
  }
  return -1;
}

}  // namespace ctl
}  // namespace plat
