// The Fonts dialog: a face and two cell sizes (80 and 132 columns) from the
// desktop's fixed-pitch fonts, saved in the profile for the next start. The
// running screen keeps its font, so nothing is sent to it and no change of
// the profile is broadcast.
#include <cstdio>
#include <initializer_list>

#include "resources/stringids.h"
#include "screen/dialogs.h"
#include "screen/screen.h"
#include "shell/settings.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace {

// A size entry: width and height, each right-aligned in two characters.
// Sizes that do not fit two digits could not be read back, so they are not
// offered.
constexpr char kSizeFormat[] = "%2d %2d";
constexpr int kSizeEntry = 8;

bool FormatSize(int width, int height, char (&entry)[kSizeEntry]) {
  if (width < 1 || width > 99 || height < 1 || height > 99) return false;
  std::snprintf(entry, sizeof entry, kSizeFormat, width, height);
  return true;
}

LRESULT ListMessage(HWND hDlg, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(hDlg, id, message, wParam, lParam);
}

bool HasSelection(HWND hDlg, int id) { return ListMessage(hDlg, id, LB_GETCURSEL) != LB_ERR; }

// The selected entry's text; false when there is none.
template <size_t N>
bool SelectedText(HWND hDlg, int id, char (&text)[N]) {
  LRESULT i = ListMessage(hDlg, id, LB_GETCURSEL);
  if (i == LB_ERR || ListMessage(hDlg, id, LB_GETTEXTLEN, i) >= static_cast<LRESULT>(N)) return false;
  return ListMessage(hDlg, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text)) != LB_ERR;
}

// Enumerates the fonts of `face` (null: one per face) into the list `target`.
void Enumerate(HWND hDlg, LPCSTR face, int target) {
  FONTENUMPROC proc = MakeProcInstance(GETFIXEDFONTINFO, shell.hInst);
  HDC dc = GetDC(hDlg);
  EnumFonts(dc, face, proc, MAKELPARAM(WORD_FROM_HWND(hDlg), target));
  ReleaseDC(hDlg, dc);
  FreeProcInstance(proc);
}

// Both size lists, emptied and filled with the sizes of `face`, without
// flickering in between.
void FillSizeLists(HWND hDlg, LPCSTR face) {
  const int lists[] = {IDC_FONTS_SIZE132, IDC_FONTS_SIZE80};
  for (int id : lists) {
    ListMessage(hDlg, id, WM_SETREDRAW, FALSE);
    ListMessage(hDlg, id, LB_RESETCONTENT);
  }
  Enumerate(hDlg, face, IDC_FONTS_SIZE80);
  for (int id : lists) {
    ListMessage(hDlg, id, WM_SETREDRAW, TRUE);
    InvalidateRect(GetDlgItem(hDlg, id), nullptr, TRUE);
  }
}

// Selects the entry of `size` (the screen's MAKELONG(width, height)).
void SelectSize(HWND hDlg, int id, LRESULT size) {
  char entry[kSizeEntry];
  if (FormatSize(static_cast<INT16>(LOWORD(size)), static_cast<INT16>(HIWORD(size)), entry))
    ListMessage(hDlg, id, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
}

void Init(HWND hDlg) {
  CheckDlgButton(hDlg, IDC_FONTS_SAVE, 1);
  EnableWindow(GetDlgItem(hDlg, IDC_FONTS_SAVE), FALSE);
  Enumerate(hDlg, nullptr, IDC_FONTS_FACES);

  char face[LF_FACESIZE] = {};
  if (SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_FONTFACE, reinterpret_cast<LPARAM>(face)) == 0) return;
  // The current face may not be listed (not installed, or not a fixed-pitch
  // face); its sizes are offered all the same.
  ListMessage(hDlg, IDC_FONTS_FACES, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face));
  FillSizeLists(hDlg, face);
  SelectSize(hDlg, IDC_FONTS_SIZE80, SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_FONT80, 0));
  SelectSize(hDlg, IDC_FONTS_SIZE132, SendMessage(shell.hwndScreen, STM_GETMODE, STMODE_FONT132, 0));
}

void EnableOk(HWND hDlg) {
  EnableWindow(GetDlgItem(hDlg, IDOK), HasSelection(hDlg, IDC_FONTS_SIZE80) && HasSelection(hDlg, IDC_FONTS_SIZE132));
}

// Another face: its sizes, none of them chosen yet.
void OnFaceList(HWND hDlg) {
  char face[LF_FACESIZE];
  if (!SelectedText(hDlg, IDC_FONTS_FACES, face)) return;
  FillSizeLists(hDlg, face);
  EnableOk(hDlg);
}

bool ReadSize(HWND hDlg, int id, int* width, int* height) {
  char entry[kSizeEntry];
  return SelectedText(hDlg, id, entry) && std::sscanf(entry, kSizeFormat, width, height) == 2;
}

// With a face and both sizes chosen: the notice, then the five keys in
// their order. Without, nothing is saved.
void Save(HWND hDlg) {
  char face[LF_FACESIZE];
  int w80, h80, w132, h132;
  if (!SelectedText(hDlg, IDC_FONTS_FACES, face) || !ReadSize(hDlg, IDC_FONTS_SIZE80, &w80, &h80) ||
      !ReadSize(hDlg, IDC_FONTS_SIZE132, &w132, &h132))
    return;
  MessageBoxId(hDlg, IDS_FONTNEXTRUN, MB_OK | MB_ICONINFORMATION);
  // The save pattern without its broadcast: the running program keeps its fonts.
  static const UINT kSaved[] = {KEY_FONTFACE, KEY_NFONTWIDTH, KEY_NFONTHEIGHT, KEY_SFONTWIDTH, KEY_SFONTHEIGHT};
  TERMSETTINGS chosen = settings;
  std::snprintf(chosen.fontFace, sizeof chosen.fontFace, "%s", face);
  chosen.nFontWidth = static_cast<INT16>(w80);
  chosen.nFontHeight = static_cast<INT16>(h80);
  chosen.sFontWidth = static_cast<INT16>(w132);
  chosen.sFontHeight = static_cast<INT16>(h132);
  SettingsSave(IsDlgButtonChecked(hDlg, IDC_FONTS_SAVE)).Keys(chosen, kSaved);
}

}  // namespace

int GETFIXEDFONTINFO(const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM data) {
  if (!lf || !(lf->lfPitchAndFamily & FIXED_PITCH) || lf->lfWeight != FW_NORMAL || lf->lfCharSet != ANSI_CHARSET)
    return 1;
  HWND hDlg = HWND_FROM_WORD(LOWORD(data));
  if (HIWORD(data) == IDC_FONTS_FACES) {
    char face[LF_FACESIZE] = {};
    std::snprintf(face, sizeof face, "%.*s", LF_FACESIZE - 1, lf->lfFaceName);
    ListMessage(hDlg, IDC_FONTS_FACES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face));
    return 1;
  }
  // Sizes keep the order of the enumeration, in both lists.
  char entry[kSizeEntry];
  if (!FormatSize(lf->lfWidth, lf->lfHeight, entry)) return 1;
  for (int id : {IDC_FONTS_SIZE80, IDC_FONTS_SIZE132})
    ListMessage(hDlg, id, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
  return 1;
}

BOOL FONTSBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      Init(hDlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_FONTS_FACES: OnFaceList(hDlg); return TRUE;
        case IDC_FONTS_SIZE80:
        case IDC_FONTS_SIZE132: EnableOk(hDlg); return TRUE;
        case IDOK:
          Save(hDlg);
          EndDialog(hDlg, 1);
          return TRUE;
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}
