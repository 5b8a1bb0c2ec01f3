// Port: what this machine can talk to, for COM1 or COM2. The list shows
// the serial devices (and who holds them) and follows adapters as they come
// and go; choosing one puts its name in the target field, where a pty: or
// tcp: target may be typed instead. OK writes the COM name's [ports] value
// when it changed, the Reconnect setting likewise, and opens the port on
// the target with the settings in force (reopening a lost port even without
// a change). Cancel changes nothing.
#include <string>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialogs.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace {

// Posted by the platform when devices come or go.
#define WM_PORT_DEVICES (WM_USER + 100)

const int kComIds[] = {IDC_PORT_COM1, IDC_PORT_COM2};
const RADIOGROUP kCom = kComIds;

// The devices of the list, in its order.
std::vector<COMMDEVICE> shown;

std::string ComName(int index) { return "COM" + std::to_string(index + 1); }

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

LRESULT List(HWND hDlg, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(hDlg, IDC_PORT_LIST, message, wParam, lParam);
}

// The entry of the target in the field is the one selected.
void SelectTarget(HWND hDlg) {
  std::string target = Trimmed(DialogItemText(hDlg, IDC_PORT_TARGET));
  int selected = -1;
  for (size_t i = 0; i < shown.size(); ++i)
    if (target == shown[i].path) selected = static_cast<int>(i);
  List(hDlg, LB_SETCURSEL, static_cast<WPARAM>(selected));
}

void FillList(HWND hDlg) {
  int count = EnumCommDevices(nullptr, 0);
  shown.assign(static_cast<size_t>(count), COMMDEVICE{});
  count = EnumCommDevices(shown.data(), count);
  shown.resize(std::min(shown.size(), static_cast<size_t>(count)));
  List(hDlg, LB_RESETCONTENT);
  for (const COMMDEVICE& d : shown) {
    std::string text = d.label;
    if (*d.holder) text += std::string(": ") + d.holder;
    List(hDlg, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SelectTarget(hDlg);
}

void ShowTargetOf(HWND hDlg, int index) {
  SetDlgItemText(hDlg, IDC_PORT_TARGET, CommTarget(ComName(index)).c_str());
  SelectTarget(hDlg);
}

void Init(HWND hDlg) {
  int index = shell.commId == 1 ? 1 : 0;
  SetRadio(hDlg, kCom, index);
  SendDlgItemMessage(hDlg, IDC_PORT_TARGET, EM_LIMITTEXT, sizeof(COMMDEVICE::path) - 1, 0);
  SetDlgItemText(hDlg, IDC_PORT_TARGET, CommTarget(ComName(index)).c_str());
  FillList(hDlg);
  SetBox(hDlg, IDC_PORT_RECONNECT, settings.reconnect);
  WatchCommDevices(hDlg, WM_PORT_DEVICES);
}

void End(HWND hDlg, int result) {
  WatchCommDevices(nullptr, 0);
  EndDialog(hDlg, result);
}

// The [ports] value of `name` as it was, to put back when the new target
// cannot be opened: absent, the profile's, or this run's own.
struct PORTVALUE {
  std::string name, run, profile;
  BOOL inProfile;
};

PORTVALUE Remember(const std::string& name) {
  PORTVALUE v{name, {}, {}, FALSE};
  char text[4096];
  GetProfileString("ports", name.c_str(), "\x01", text, sizeof text);
  v.inProfile = std::string(text) != "\x01";
  if (v.inProfile) v.profile = text;
  std::string now = CommTarget(name);
  SetCommTarget(name.c_str(), nullptr);
  if (CommTarget(name) != now) v.run = now;
  SetCommTarget(name.c_str(), v.run.c_str());
  return v;
}

void PutBack(const PORTVALUE& v) {
  WriteProfileString("ports", v.name.c_str(), v.inProfile ? v.profile.c_str() : nullptr);
  SetCommTarget(v.name.c_str(), v.run.c_str());
}

// TRUE when the dialog may end: the port is open on the target.
BOOL Apply(HWND hDlg) {
  std::string target = Trimmed(DialogItemText(hDlg, IDC_PORT_TARGET));
  if (target.empty()) {
    MessageBeep(0);
    SetFocus(GetDlgItem(hDlg, IDC_PORT_TARGET));
    return FALSE;
  }
  int index = ReadRadio(hDlg, kCom);
  std::string name = ComName(index);
  BOOL changed = target != CommTarget(name);
  PORTVALUE old = Remember(name);
  if (changed) {
    // The choice is the profile's from now on, also over a command line's.
    SetCommTarget(name.c_str(), nullptr);
    WriteProfileString("ports", name.c_str(), target.c_str());
  }
  if (!SwitchToPort(hDlg, index, changed)) {
    if (changed) PutBack(old);
    return FALSE;
  }
  BOOL reconnect = ReadBox(hDlg, IDC_PORT_RECONNECT);
  if (reconnect != (settings.reconnect != 0)) {
    settings.reconnect = static_cast<UINT16>(reconnect);
    WriteSetting(KEY_RECONNECT);
  }
  SetCommReconnect(shell.commId, reconnect);
  return TRUE;
}

void OnCommand(HWND hDlg, int id, WORD code) {
  switch (id) {
    case IDC_PORT_LIST: {
      LRESULT at = List(hDlg, LB_GETCURSEL);
      if ((code != LBN_SELCHANGE && code != LBN_DBLCLK) || at < 0 || at >= static_cast<LRESULT>(shown.size()))
        return;
      SetDlgItemText(hDlg, IDC_PORT_TARGET, shown[static_cast<size_t>(at)].path);
      if (code == LBN_DBLCLK && Apply(hDlg)) End(hDlg, 1);
      return;
    }
    case IDC_PORT_COM1:
    case IDC_PORT_COM2:
      SetRadio(hDlg, kCom, PositionOf(kCom, id));
      ShowTargetOf(hDlg, PositionOf(kCom, id));
      return;
    case IDC_PORT_RECONNECT: SetBox(hDlg, id, !ReadBox(hDlg, id)); return;
    case IDOK:
      if (Apply(hDlg)) End(hDlg, 1);
      return;
    case IDCANCEL: End(hDlg, 0); return;
  }
}

}  // namespace

BOOL PORTBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: Init(hDlg); return TRUE;
    case WM_PORT_DEVICES: FillList(hDlg); return TRUE;
    case WM_COMMAND: OnCommand(hDlg, CommandId(wParam), HIWORD(lParam)); return TRUE;
  }
  return FALSE;
}
