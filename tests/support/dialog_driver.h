// What the tests of the screen's dialogs, the paste and the log share: the
// whole program (support/program_fixture.h) with a dialog of the menu run
// and driven from inside its modal loop with real input, the clipboard, and
// the highlight of the screen rows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "plat/types.h"

class QWidget;

namespace screendlg {

// The whole program in a child process, COM1 on a pseudo-terminal that the
// script gets as the host.
class ScreenDialogTest : public e2e::ProgramTest {
 protected:
  // Runs the program with the [Tarvek] lines `tarvek`; `script` runs inside
  // it, and the program is closed afterwards. Message boxes are recorded in
  // boxes_ and answered from answers_ in turn (IDOK when none is left).
  void RunProgram(const std::string& tarvek, const std::function<void(e2e::Pty& host)>& script);
  std::vector<int> answers_;
};

// Runs the dialog `templateNumber` with `proc` over the main window, as
// the menu command does, calling `drive` once it is up; `drive` must end it
// (a fatal failure inside `drive` ends it with -2). Returns its result.
int RunDriven(DLGPROC proc, int templateNumber, const std::function<void(HWND)>& drive);

QWidget* WidgetOf(HWND hwnd);
// A click on a control (a button as the user presses it).
void Click(HWND dialog, int id);
// Replaces the text of an edit field by typing `text` over it.
void Type(HWND dialog, int id, const std::string& text);
// A click on row `row` of a list box.
void ClickRow(HWND dialog, int id, int row);
// A click on the upper (up) or lower (down) arrow of a spinner.
void ClickArrow(HWND dialog, int id, bool up);

// Chooses a menu item as a user does with the keyboard: Alt and the letter
// of the menu bar's popup, then the item's letter in the open popup. The
// command arrives when the program's pump runs next. False when the popup
// did not open.
bool ChooseFromMenuBar(char popupLetter, char itemLetter);
// The texts of the items of the menu bar's popup `popup` (0-based), with
// "!" before each that is disabled, as the menu bar shows them.
std::vector<std::string> MenuBarItems(int popup);

std::vector<std::string> ListEntries(HWND dialog, int id);
int ListSelection(HWND dialog, int id);  // -1: none
std::string ItemText(HWND dialog, int id);
bool Enabled(HWND dialog, int id);

// The clipboard's text ("" when it holds none) and putting text there.
std::string ClipboardText();
void PutClipboardText(const std::string& text);

// One character per screen row: '#' when every cell of the row is
// highlighted, '.' when none is, '?' for a row that is partly highlighted.
std::string Highlight();

// The text of a file; "<none>" when it does not exist.
std::string FileText(const std::string& path);

}  // namespace screendlg
