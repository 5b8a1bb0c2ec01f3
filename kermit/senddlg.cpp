// The send-file dialog: the user picks the files of one directory to send.
// The search pattern lists the files that match it; a directory in
// it (typed, or taken from the directories list) moves there; the name of
// a single file lists just that file, in its own directory, chosen. Send
// turns the chosen entries into the send list; the platform's directory
// listing changes the current directory, so the names are those of the
// directory the dialog closes in, which is where the engine opens them.
#include <cstring>
#include <string>
#include <vector>

#include "kermit/dialogs.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "plat/kernel.h"
#include "plat/user.h"
#include "shell/shared.h"

namespace {

constexpr int kPatternLength = 128;  // the most the edit field takes
constexpr UINT kFilesOnly = DDL_READWRITE;
constexpr UINT kDirsOnly = DDL_EXCLUSIVE | DDL_DIRECTORY | DDL_DRIVES;

std::string PatternText(HWND hDlg) {
  char text[kPatternLength + 1];
  GetDlgItemText(hDlg, IDC_KRMSEND_PATTERN, text, sizeof text);
  return text;
}

// Lists `pattern` into the list `listId` (and the path label when `withPath`);
// on success `pattern` keeps only its file part. The buffer has room for the
// "*.*" that a bare directory name becomes.
BOOL List(HWND hDlg, std::string& pattern, int listId, UINT type, bool withPath) {
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.resize(buf.size() + 4, '\0');
  BOOL ok = DlgDirList(hDlg, buf.data(), listId, withPath ? IDC_KRMSEND_PATH : 0, type);
  if (ok) pattern = buf.data();
  return ok;
}

LRESULT Files(HWND hDlg, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(hDlg, IDC_KRMSEND_FILES, msg, wParam, lParam);
}

void SelectAllFiles(HWND hDlg, BOOL select) { Files(hDlg, LB_SETSEL, select, -1); }

void UpdateSendButton(HWND hDlg) {
  LRESULT chosen = Files(hDlg, LB_GETSELCOUNT);
  EnableWindow(GetDlgItem(hDlg, IDC_KRMSEND_SEND), chosen != LB_ERR && chosen > 0);
}

// The files and the directories of a search pattern; it moves there.
BOOL ListBoth(HWND hDlg, std::string& pattern) {
  if (!List(hDlg, pattern, IDC_KRMSEND_FILES, kFilesOnly, true)) return FALSE;
  std::string dirs = pattern;
  List(hDlg, dirs, IDC_KRMSEND_DIRS, kDirsOnly, false);
  return TRUE;
}

void Init(HWND hDlg) {
  std::string pattern = "*.*";
  ListBoth(hDlg, pattern);
  SendDlgItemMessage(hDlg, IDC_KRMSEND_PATTERN, EM_LIMITTEXT, kPatternLength, 0);
  SetDlgItemText(hDlg, IDC_KRMSEND_PATTERN, pattern.c_str());
  EnableWindow(GetDlgItem(hDlg, IDC_KRMSEND_SEND), FALSE);
}

// What follows the directory part of a search pattern.
std::string FilePart(const std::string& pattern) {
  size_t sep = pattern.find_last_of("/\\");
  return sep == std::string::npos ? pattern : pattern.substr(sep + 1);
}

// A directory picked in the list becomes the directory of the
// search text, keeping its pattern when it has one; nothing moves yet.
void OnDirectoryPicked(HWND hDlg) {
  std::string pattern = PatternText(hDlg);
  char dir[128];
  DlgDirSelect(hDlg, dir, IDC_KRMSEND_DIRS);
  bool wildcard = pattern.find_first_of("*?") != std::string::npos;
  std::string next = std::string(dir) + (wildcard ? FilePart(pattern) : "*.*");
  SetDlgItemText(hDlg, IDC_KRMSEND_PATTERN, next.c_str());
}

// A double click on a directory moves there.
void OnDirectoryEntered(HWND hDlg) {
  std::string pattern = PatternText(hDlg);
  if (!ListBoth(hDlg, pattern)) return;
  SetDlgItemText(hDlg, IDC_KRMSEND_PATTERN, pattern.c_str());
  UpdateSendButton(hDlg);
}

// The search text names one existing file: it alone is listed, chosen,
// and its directory becomes the current one.
void ChooseSingleFile(HWND hDlg, const std::string& pattern) {
  Files(hDlg, LB_RESETCONTENT);
  OFSTRUCT of;
  if (OpenFile(pattern.c_str(), &of, OF_EXIST) == HFILE_ERROR) return;
  std::string path = of.szPathName;
  size_t slash = path.rfind('/');
  std::string name = path.substr(slash + 1), dir = path.substr(0, slash + 1);
  LRESULT at = Files(hDlg, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  if (at >= 0) Files(hDlg, LB_SETSEL, TRUE, at);
  SetDlgItemText(hDlg, IDC_KRMSEND_PATTERN, name.c_str());
  List(hDlg, dir, IDC_KRMSEND_DIRS, kDirsOnly, true);
}

void SetListsRedraw(HWND hDlg, BOOL redraw) {
  for (int id : {IDC_KRMSEND_FILES, IDC_KRMSEND_DIRS}) {
    SendDlgItemMessage(hDlg, id, WM_SETREDRAW, redraw, 0);
    if (redraw) InvalidateRect(GetDlgItem(hDlg, id), nullptr, TRUE);
  }
}

// Select: a pattern in the same directory chooses every file it
// lists; one that moves elsewhere only lists, so that the user sees the new
// directory before anything is chosen there.
void OnSelect(HWND hDlg) {
  std::string typed = PatternText(hDlg);
  if (typed.empty()) {
    SelectAllFiles(hDlg, FALSE);
  } else {
    std::string before = DialogItemText(hDlg, IDC_KRMSEND_PATH);
    std::string pattern = typed;
    SetListsRedraw(hDlg, FALSE);
    if (List(hDlg, pattern, IDC_KRMSEND_FILES, kFilesOnly, true)) {
      SetDlgItemText(hDlg, IDC_KRMSEND_PATTERN, pattern.c_str());
      if (DialogItemText(hDlg, IDC_KRMSEND_PATH) != before) {
        SelectAllFiles(hDlg, FALSE);
        List(hDlg, pattern, IDC_KRMSEND_DIRS, kDirsOnly, false);
      } else {
        SelectAllFiles(hDlg, TRUE);
      }
    } else {
      ChooseSingleFile(hDlg, typed);
    }
    SetListsRedraw(hDlg, TRUE);
  }
  SendDlgItemMessage(hDlg, IDC_KRMSEND_PATTERN, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  UpdateSendButton(hDlg);
}

// The chosen entries, in list order, become the send list; the dialog ends
// with their number.
void OnSend(HWND hDlg) {
  LRESULT count = Files(hDlg, LB_GETSELCOUNT);
  if (count == LB_ERR || count <= 0) {
    EndDialog(hDlg, 0);
    return;
  }
  std::vector<int> rows(static_cast<size_t>(count));
  count = Files(hDlg, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data()));
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    LRESULT len = Files(hDlg, LB_GETTEXTLEN, static_cast<WPARAM>(rows[static_cast<size_t>(i)]));
    if (len <= 0) continue;
    std::string name(static_cast<size_t>(len) + 1, '\0');
    Files(hDlg, LB_GETTEXT, static_cast<WPARAM>(rows[static_cast<size_t>(i)]), reinterpret_cast<LPARAM>(name.data()));
    name.resize(std::strlen(name.c_str()));
    names.push_back(std::move(name));
  }
  int chosen = static_cast<int>(names.size());
  KrmSetSendList(std::move(names));
  EndDialog(hDlg, chosen);
}

void OnCommand(HWND hDlg, WPARAM id, WORD code) {
  switch (id) {
    case IDC_KRMSEND_FILES:
      if (code == LBN_SELCHANGE) UpdateSendButton(hDlg);
      break;
    case IDC_KRMSEND_DIRS:
      if (code == LBN_SELCHANGE) OnDirectoryPicked(hDlg);
      else if (code == LBN_DBLCLK) OnDirectoryEntered(hDlg);
      break;
    case IDOK: OnSelect(hDlg); break;
    case IDC_KRMSEND_SEND: OnSend(hDlg); break;
    case IDCANCEL: EndDialog(hDlg, 0); break;
  }
}

}  // namespace

BOOL KRMSENDFILEPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Init(hDlg);
      return TRUE;
    case WM_COMMAND:
      OnCommand(hDlg, wParam, HIWORD(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}
