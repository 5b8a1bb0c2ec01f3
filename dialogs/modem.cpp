// Modem: the line parameters, the port in use and the port tried first at
// start-up. OK may switch the port and then programs it; parameters the
// port refuses are rolled back.
#include <cstdio>
#include <cstring>

#include "dialogs/buttons.h"
#include "dialogs/dialogs.h"
#include "screen/screen.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace {

const int kBaudIds[] = {IDC_MODEM_BAUD110, 101, 102, 103, 104, 105, 106, 107, IDC_MODEM_BAUD19200,
                        IDC_MODEM_BAUD38400, IDC_MODEM_BAUD57600, IDC_MODEM_BAUD115200};
static_assert(std::size(kBaudIds) == std::size(kBaudRates), "one button per baud rate");

const RADIOGROUP kGroups[] = {
    kBaudIds,
    kButtons<IDC_MODEM_PARITY, IDC_MODEM_PARITY + 7>,
    kButtons<IDC_MODEM_STOP1, IDC_MODEM_STOP2>,
    kButtons<IDC_MODEM_XOFF, IDC_MODEM_XOFF + 4>,
    kButtons<IDC_MODEM_COM1, IDC_MODEM_COM2>,
    kButtons<IDC_MODEM_INITCOM1, IDC_MODEM_INITCOM2>,
};
enum { kBaud, kParity, kStopBits, kXoffPoint, kCommPort, kInitialPort };
const int kBoxes[] = {IDC_MODEM_PARITYCHECK, IDC_MODEM_XONXOFF, IDC_MODEM_LOCALECHO, IDC_SAVESETTINGS};
const SETUPDIALOG kModem = {kGroups, kBoxes};

static_assert(std::size(kDataBitsParity) == 8 && std::size(kXoffPoints) == 5, "one button per entry");

BOOL XonXoffOn(const DCB& dcb) { return dcb.fOutX && dcb.fInX; }

// The parameters that OK changes, kept for a roll-back.
struct LINEPARAMS {
  DWORD baudRate;
  BYTE byteSize, parity, stopBits;
  BOOL parityCheck, xonXoff;
  UINT xoffLim;
};

LINEPARAMS Remember(const DCB& dcb) {
  return LINEPARAMS{dcb.BaudRate, dcb.ByteSize, dcb.Parity, dcb.StopBits, static_cast<BOOL>(dcb.fParity),
                    XonXoffOn(dcb), dcb.XoffLim};
}

void Restore(DCB& dcb, const LINEPARAMS& p) {
  dcb.BaudRate = p.baudRate;
  dcb.ByteSize = p.byteSize;
  dcb.Parity = p.parity;
  dcb.StopBits = p.stopBits;
  dcb.fParity = dcb.fPeChar = p.parityCheck;
  dcb.fOutX = dcb.fInX = p.xonXoff;
  dcb.XoffLim = p.xoffLim;
}

template <typename T, size_t N, typename Match>
int PositionIn(const T (&table)[N], Match match) {
  for (size_t i = 0; i < N; ++i)
    if (match(table[i])) return static_cast<int>(i);
  return -1;
}

int XoffPoint(const DCB& dcb) { return RX_QUEUE_SIZE - static_cast<int>(dcb.XoffLim); }

// "Initial Port" can be changed only while the settings are to be saved.
void EnableInitialPort(HWND hDlg, BOOL enable) {
  for (int id : kGroups[kInitialPort]) EnableWindow(GetDlgItem(hDlg, id), enable);
}

void Init(HWND hDlg) {
  const DCB& dcb = shell.dcb;
  SetRadio(hDlg, kGroups[kBaud], PositionIn(kBaudRates, [&](LONG r) { return r == static_cast<LONG>(dcb.BaudRate); }));
  SetRadio(hDlg, kGroups[kParity], PositionIn(kDataBitsParity, [&](const DATABITSPARITY& p) {
             return p.byteSize == dcb.ByteSize && p.parity == dcb.Parity;
           }));
  SetBox(hDlg, IDC_MODEM_PARITYCHECK, dcb.fParity);
  SetRadioFlag(hDlg, kGroups[kStopBits], dcb.StopBits);
  SetBox(hDlg, IDC_MODEM_XONXOFF, XonXoffOn(dcb));
  SetRadio(hDlg, kGroups[kXoffPoint], PositionIn(kXoffPoints, [&](INT16 p) { return p == XoffPoint(dcb); }));
  // Only COM1 and COM2 have buttons; another open port checks neither.
  SetRadio(hDlg, kGroups[kCommPort], shell.commId);
  SetRadio(hDlg, kGroups[kInitialPort],
           std::strcmp(settings.port1, "COM1") == 0 ? 0 : std::strcmp(settings.port1, "COM2") == 0 ? 1 : -1);
  EnableInitialPort(hDlg, FALSE);
  SetBox(hDlg, IDC_MODEM_LOCALECHO, shell.localEchoOn);
  SetBox(hDlg, IDC_SAVESETTINGS, FALSE);
}

void ReadParameters(HWND hDlg, DCB& dcb) {
  dcb.BaudRate = static_cast<DWORD>(kBaudRates[ReadRadio(hDlg, kGroups[kBaud])]);
  const DATABITSPARITY& p = kDataBitsParity[ReadRadio(hDlg, kGroups[kParity])];
  dcb.ByteSize = p.byteSize;
  dcb.Parity = p.parity;
  dcb.fParity = dcb.fPeChar = ReadBox(hDlg, IDC_MODEM_PARITYCHECK);
  dcb.StopBits = ReadRadio(hDlg, kGroups[kStopBits]) ? TWOSTOPBITS : ONESTOPBIT;
  dcb.fOutX = dcb.fInX = ReadBox(hDlg, IDC_MODEM_XONXOFF);
  dcb.XoffLim = static_cast<UINT>(RX_QUEUE_SIZE - kXoffPoints[ReadRadio(hDlg, kGroups[kXoffPoint])]);
}

void Save(HWND hDlg) {
  SettingsSave save(TRUE);
  // Neither "Initial Port" button: the first port is another one, kept.
  char port1[sizeof settings.port1], port2[sizeof settings.port2];
  std::snprintf(port1, sizeof port1, "%s", settings.port1);
  std::snprintf(port2, sizeof port2, "%s", settings.port2);
  int initial = CheckedRadio(hDlg, kGroups[kInitialPort]);
  if (initial >= 0) {
    LoadString(shell.hInst, initial == 0 ? 104 : 105, port1, sizeof port1);
    LoadString(shell.hInst, initial == 0 ? 105 : 104, port2, sizeof port2);
  }
  const DCB& dcb = shell.dcb;
  save.Text(106, settings.port1, sizeof settings.port1, port1);  // Port1
  save.Text(107, settings.port2, sizeof settings.port2, port2);  // Port2
  save.Number(122, settings.localEcho, shell.localEchoOn);       // LocalEcho
  save.Number(115, settings.baudRate, static_cast<long>(dcb.BaudRate));  // Baudrate
  save.Number(116, settings.parity, dcb.Parity);                 // Parity
  save.Number(118, settings.byteSize, dcb.ByteSize);             // Bytesize
  save.Number(117, settings.stopBits, dcb.StopBits != ONESTOPBIT ? 2 : 1);  // Stopbits
  save.Number(119, settings.parityCheck, dcb.fParity);           // ParityChk
  save.Number(120, settings.xonXoff, XonXoffOn(dcb));            // XonXoff
  save.Number(121, settings.xoffPoint, XoffPoint(dcb));          // XoffLim
  save.Finish();
}

void Apply(HWND hDlg) {
  LINEPARAMS old = Remember(shell.dcb);

  // Neither "Comm Port" button (another port is open): the port stays. The
  // port in use chosen again reopens it when it was lost.
  int port = CheckedRadio(hDlg, kGroups[kCommPort]);
  if (port >= 0 && !SwitchToPort(hDlg, port, FALSE)) return;

  shell.localEchoOn = ReadBox(hDlg, IDC_MODEM_LOCALECHO);
  if (shell.lineState != LS_ECHO) shell.lineState = static_cast<UINT16>(LS_SEND | (shell.localEchoOn ? LS_ECHO : 0));

  ReadParameters(hDlg, shell.dcb);
  int r = SetCommState(&shell.dcb);
  if (r >= 0) {
    if (ReadBox(hDlg, IDC_SAVESETTINGS)) Save(hDlg);
    return;
  }
  Restore(shell.dcb, old);
  SetCommState(&shell.dcb);
  MessageBoxId(hDlg, r, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

BOOL MODEMBOXPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  // "Initial Port" can be chosen only when the settings are saved.
  if (message == WM_COMMAND && CommandId(wParam) == IDC_SAVESETTINGS) {
    ClickSetupButton(hDlg, kModem, IDC_SAVESETTINGS);
    EnableInitialPort(hDlg, ReadBox(hDlg, IDC_SAVESETTINGS));
    return TRUE;
  }
  return SetupDialogMessage(hDlg, message, wParam, kModem, SETUPPROCS{Init, Apply, 0});
}
