// The protocol-settings and packet-parameters dialogs. Each shows the
// current Kermit settings, takes the new ones on OK and, when its "Save
// Settings" box is checked, writes its keys to section [Kermit]. A change
// takes effect at the next transfer start.
//
// A drop-down list is a table of values: an entry's text is made from its
// value, and a selection is turned back into the value at the same place, so
// that showing and storing cannot disagree. A value the list does not offer
// (only a hand-edited profile has one) shows no selection, and OK keeps it.
#include <cstdio>
#include <iterator>
#include <vector>

#include "kermit/dialogs.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "plat/user.h"
#include "shell/shared.h"

namespace {

KRMSETTINGS& s = krmSettings;

// ---- Lists ----------------------------------------------------------------------------

enum ListKind {
  kNumbers,    // decimal numbers lo .. hi
  kControl,    // the 32 control characters, "CTRL-@" .. "CTRL-_"
  kPadChar,    // the same, then DEL as "CTRL ?"
  kQuoteChar,  // the printable prefixes 33..62 and 96..126, one character each
};

struct ListSpec {
  ListKind kind;
  int lo = 0, hi = 0;  // kNumbers only
};

const int kDel = 127;

std::vector<int> ValuesOf(const ListSpec& list) {
  std::vector<int> values;
  auto add = [&](int from, int to) {
    for (int v = from; v <= to; ++v) values.push_back(v);
  };
  switch (list.kind) {
    case kNumbers: add(list.lo, list.hi); break;
    case kControl: add(0, 31); break;
    case kPadChar:
      add(0, 31);
      add(kDel, kDel);
      break;
    case kQuoteChar:
      add(33, 62);
      add(96, 126);
      break;
  }
  return values;
}

void EntryText(ListKind kind, int value, char* out, size_t size) {
  if (kind == kNumbers) std::snprintf(out, size, "%d", value);
  else if (kind == kQuoteChar) std::snprintf(out, size, "%c", value);
  else if (value == kDel) std::snprintf(out, size, "CTRL ?");
  else std::snprintf(out, size, "CTRL-%c", KrmCtl(value));
}

// Fills list `id` and selects the entry of `current` (none when it has none).
void FillList(HWND hDlg, int id, const ListSpec& list, int current) {
  int selected = -1;
  std::vector<int> values = ValuesOf(list);
  for (size_t i = 0; i < values.size(); ++i) {
    char text[16];
    EntryText(list.kind, values[i], text, sizeof text);
    SendDlgItemMessage(hDlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (values[i] == current) selected = static_cast<int>(i);
  }
  SendDlgItemMessage(hDlg, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The value of the selected entry; `current` when nothing is selected.
int ListValue(HWND hDlg, int id, const ListSpec& list, int current) {
  LRESULT i = SendDlgItemMessage(hDlg, id, CB_GETCURSEL, 0, 0);
  std::vector<int> values = ValuesOf(list);
  return i >= 0 && static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : current;
}

// A setting of 16 bits or of one byte.
struct Field {
  INT16* number;
  BYTE* byte;
  int Get() const { return number ? *number : *byte; }
  void Set(int v) const {
    if (number) *number = static_cast<INT16>(v);
    else *byte = static_cast<BYTE>(v);
  }
};

BOOL Saving(HWND hDlg) { return IsDlgButtonChecked(hDlg, IDC_KRM_SAVESETTINGS) != 0; }

// ---- Protocol settings ----------------------------------------------------------------

struct CheckSetting {
  int id;
  INT16* setting;
};
const CheckSetting kChecks[] = {
    {IDC_KRM_TIMER, &s.timer},     {IDC_KRM_BELL, &s.bell},         {IDC_KRM_VERBOSE, &s.verbose},
    {IDC_KRM_DISCARD, &s.discard}, {IDC_KRM_FILEWARN, &s.filewarn},
};
const ListSpec kSendDelays{kNumbers, 0, 63};
const ListSpec kRetryLimits{kNumbers, 1, 63};

const UINT kProtocolKeys[] = {KRMK_TIMER,    KRMK_VERBOSE,    KRMK_DISCARD,    KRMK_BELL,
                              KRMK_FILEWARN, KRMK_BLOCKCHECK, KRMK_RETRYLIMIT, KRMK_SENDDELAY};

void InitProtocol(HWND hDlg) {
  for (const CheckSetting& c : kChecks) CheckDlgButton(hDlg, c.id, *c.setting != 0);
  CheckRadioButton(hDlg, IDC_KRM_CHECK1, IDC_KRM_CHECK3, IDC_KRM_CHECK1 - 1 + s.blockCheck);
  FillList(hDlg, IDC_KRM_RETRYLIMIT, kRetryLimits, s.retryLimit);
  FillList(hDlg, IDC_KRM_SENDDELAY, kSendDelays, s.sendDelay);
  CheckDlgButton(hDlg, IDC_KRM_SAVESETTINGS, 0);
}

void ApplyProtocol(HWND hDlg) {
  // A box left as it was keeps the profile's value, whatever non-zero it is.
  for (const CheckSetting& c : kChecks) {
    BOOL on = IsDlgButtonChecked(hDlg, c.id) != 0;
    if (on != (*c.setting != 0)) *c.setting = static_cast<INT16>(on);
  }
  for (int id = IDC_KRM_CHECK1; id <= IDC_KRM_CHECK3; ++id) {
    if (IsDlgButtonChecked(hDlg, id)) {
      s.blockCheck = static_cast<INT16>(id - (IDC_KRM_CHECK1 - 1));
      break;
    }
  }
  s.retryLimit = static_cast<INT16>(ListValue(hDlg, IDC_KRM_RETRYLIMIT, kRetryLimits, s.retryLimit));
  s.sendDelay = static_cast<INT16>(ListValue(hDlg, IDC_KRM_SENDDELAY, kSendDelays, s.sendDelay));
  if (Saving(hDlg)) KrmWriteSettings(kProtocolKeys, static_cast<int>(std::size(kProtocolKeys)));
}

// ---- Packet parameters ----------------------------------------------------------------

// One column of the dialog: its outbound list and, one number above, its
// inbound list. The outbound values hold until the peer's Send-Init states
// its own, but for the outbound quote char, which is ours: we announce it
// and prefix what we send with it. The inbound values are what we ask of
// the peer, but for the inbound quote char: the peer announces the prefix
// of what it sends, and the setting is only what we take it to use when it
// names none.
struct Column {
  int outboundId;
  Field outbound, inbound;
  ListSpec list;
};
const Column kColumns[] = {
    {IDC_KRM_SMARK, {nullptr, &s.sMark}, {nullptr, &s.rMark}, {kControl}},
    {IDC_KRM_SMAXPKTLEN, {&s.sMaxpktlen, nullptr}, {&s.rMaxpktlen, nullptr}, {kNumbers, 10, 94}},
    {IDC_KRM_STIMEOUT, {&s.sTimeOut, nullptr}, {&s.rTimeOut, nullptr}, {kNumbers, 2, 60}},
    {IDC_KRM_SPADCOUNT, {&s.sPadCount, nullptr}, {&s.rPadCount, nullptr}, {kNumbers, 0, 94}},
    {IDC_KRM_SPADCHAR, {nullptr, &s.sPadChar}, {nullptr, &s.rPadChar}, {kPadChar}},
    {IDC_KRM_SEOL, {nullptr, &s.sEol}, {nullptr, &s.rEol}, {kControl}},
    {IDC_KRM_SQUOTE, {nullptr, &s.sQuote}, {nullptr, &s.rQuote}, {kQuoteChar}},
};

// The classic packet parameters, then the keys beyond them: long packets
// and windows on or off, and their length and window (kept as the profile
// has them).
const UINT kPacketKeys[] = {KRMK_SMARK,       KRMK_RMARK,      KRMK_SMAXPKTLEN, KRMK_RMAXPKTLEN,
                            KRMK_STIMEOUT,    KRMK_RTIMEOUT,   KRMK_SPADCOUNT,  KRMK_RPADCOUNT,
                            KRMK_SPADCHAR,    KRMK_RPADCHAR,   KRMK_SEOL,       KRMK_REOL,
                            KRMK_SQUOTE,      KRMK_RQUOTE,     KRMK_LONGPACKETS, KRMK_LONGPKTLEN,
                            KRMK_WINDOWSIZE};

void InitPackets(HWND hDlg) {
  for (const Column& c : kColumns) {
    FillList(hDlg, c.outboundId, c.list, c.outbound.Get());
    FillList(hDlg, c.outboundId + 1, c.list, c.inbound.Get());
  }
  CheckDlgButton(hDlg, IDC_KRM_LONGPACKETS, s.longPackets != 0);
  CheckDlgButton(hDlg, IDC_KRM_SAVESETTINGS, 0);
}

void ApplyPackets(HWND hDlg) {
  for (const Column& c : kColumns) {
    c.outbound.Set(ListValue(hDlg, c.outboundId, c.list, c.outbound.Get()));
    c.inbound.Set(ListValue(hDlg, c.outboundId + 1, c.list, c.inbound.Get()));
  }
  s.longPackets = IsDlgButtonChecked(hDlg, IDC_KRM_LONGPACKETS) ? 1 : 0;
  if (Saving(hDlg)) KrmWriteSettings(kPacketKeys, static_cast<int>(std::size(kPacketKeys)));
}

// ---- Both --------------------------------------------------------------------------

// The check boxes and radio buttons are automatic; the procedure fills the
// dialog on opening and reads it on OK.
BOOL SettingsDialogMessage(HWND hDlg, UINT message, WPARAM wParam, void (*init)(HWND), void (*apply)(HWND)) {
  if (message == WM_INITDIALOG) {
    init(hDlg);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (static_cast<INT16>(LOWORD(wParam))) {
    case IDOK:
      apply(hDlg);
      EndDialog(hDlg, 1);
      return TRUE;
    case IDCANCEL:
      EndDialog(hDlg, 0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

BOOL KRMPROTOCOL(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  return SettingsDialogMessage(hDlg, message, wParam, InitProtocol, ApplyProtocol);
}

BOOL KRMPACKETS(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  return SettingsDialogMessage(hDlg, message, wParam, InitPackets, ApplyPackets);
}

int KrmProtocolDialog(HWND owner) { return RunDialog(owner, KRMPROTOCOL, IDD_KRMPROTOCOL); }

int KrmPacketsDialog(HWND owner) { return RunDialog(owner, KRMPACKETS, IDD_KRMPACKETS); }
