// What the tests of the Kermit windows share: the whole program with
// gkermit on its line (krmtest::PeerProgramTest), real input on the
// dialogs' controls, a look at what the transfer shows (status box,
// terminal windows, Kermit menu), and the message boxes seen, each with
// the status box as it stood while the box was up.
#pragma once

#include <QtCore/Qt>

#include <functional>
#include <string>
#include <vector>

#include "kermit/program_peer.h"
#include "plat/types.h"

namespace krmwin {

// What the user sees of a transfer at one moment.
struct View {
  bool box = false;  // the status box exists and is visible
  std::string label, file, savedAs, bytes, packets, retries, percent;
  bool screenVisible = false, frameVisible = false;
};
View Look();

// Whether Kermit menu item `id` is grayed.
bool Grayed(int id);

// Runs `drive` on the next modal dialog, from inside its loop; `drive`
// must end it (a fatal failure inside ends it with -2).
void OnNextDialog(const std::function<void(HWND)>& drive);

void Click(HWND dialog, int id);
// Types `text` over the edit field's text, then presses Enter.
void TypeAndEnter(HWND dialog, int id, const std::string& text);
// A click (with `modifiers`; twice for a double click) on the entry
// `entry` of a list box.
void ClickEntry(HWND dialog, int id, const std::string& entry, Qt::KeyboardModifiers modifiers = {},
                bool twice = false);
std::vector<std::string> Entries(HWND dialog, int id);
std::vector<std::string> Chosen(HWND dialog, int id);  // the selected entries
std::string Text(HWND dialog, int id);
bool Enabled(HWND dialog, int id);

// Writes a PNG of `hwnd` as DIR/name.png when TARVEK_DIALOG_SHOTS=DIR is set.
void Shot(HWND hwnd, const std::string& name);

struct Seen {
  std::string text, caption;
  UINT type;
  View view;
};

class KermitWindowsTest : public krmtest::PeerProgramTest {
 protected:
  // Inside a script: from now on message boxes are recorded in seen_;
  // Yes/No questions are answered from questions_ in turn (IDYES when none
  // is left), other boxes with IDOK.
  void WatchBoxes();
  // Waits for the next box captioned "Kermit" that is not a question.
  const Seen* ClosingMessage(int ms = 90000);
  // The peer's debug log (gkermit -d) contains `text`, within `ms`.
  bool PeerLogged(const std::string& text, int ms = 0);

  std::vector<Seen> seen_;
  std::vector<int> questions_;
};

}  // namespace krmwin
