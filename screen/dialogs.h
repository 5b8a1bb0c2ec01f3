// The dialogs that work on the screen: Fonts (the face and the two cell
// sizes saved for the next start) and Copy lines (a range of rows to the
// clipboard). Their templates are tables in resources/dialogs_screen.cpp;
// both sides use the numbers below.
#pragma once

#include "plat/gdi.h"

// ---- Procedures -------------------------------------------------------------------
// Dialog procedures for RunDialog: non-zero for a message they handled.
BOOL FONTSBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL COPYBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Font enumeration procedure of the Fonts dialog: `data` is the dialog in
// the low word and the list to fill in the high word (IDC_FONTS_FACES: the
// face names; IDC_FONTS_SIZE80: the size entries, into both size lists).
// Only fixed-pitch, normal-weight fonts of the ANSI character set count.
// Always 1, so that the enumeration runs to its end.
int GETFIXEDFONTINFO(const LOGFONT* lf, const TEXTMETRIC* tm, int fontType, LPARAM data);

// ---- Templates ------------------------------------------------------------------------
#define IDD_COPYLINES 6
#define IDD_FONTS 10

// ---- Controls ---------------------------------------------------------------------------
// Fonts
#define IDC_FONTS_FACES 100    // sorted list of face names
#define IDC_FONTS_SIZE80 101   // size entries for 80 columns
#define IDC_FONTS_SIZE132 102  // the same entries, for 132 columns
#define IDC_FONTS_SAVE 132     // "Save Settings": always checked, disabled

// Copy lines: the first and last row (1-based) and their spinners.
#define IDC_COPY_FIRST 100
#define IDC_COPY_LAST 101
#define IDC_COPY_FIRSTSPIN 102
#define IDC_COPY_LASTSPIN 103
