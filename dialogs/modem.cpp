// Modem: the line parameters, the port in use and the port tried first at
// start-up. OK may switch the port and then programs it; parameters the
// port refuses are rolled back.
#include <cstdio>
#include <cstring>

#include "dialogs/buttons.h"
#include "dialogs/dialogs.h"
#include "resources/stringids.h"
#include "screen/screen.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/shared.h"
#include "shell/state.h"

namespace {

const int kBaudIds[] = {IDC_MODEM_BAUD110,  IDC_MODEM_BAUD134,   IDC_MODEM_BAUD300,   IDC_MODEM_BAUD600,
                        IDC_MODEM_BAUD1200, IDC_MODEM_BAUD2400,  IDC_MODEM_BAUD4800,  IDC_MODEM_BAUD9600,
                        IDC_MODEM_BAUD19200, IDC_MODEM_BAUD38400, IDC_MODEM_BAUD57600, IDC_MODEM_BAUD115200};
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

// Saved in this order.
const UINT kSaved[] = {KEY_PORT1,    KEY_PORT2,  KEY_LOCALECHO, KEY_BAUDRATE, KEY_PARITY,
                       KEY_BYTESIZE, KEY_STOPBITS, KEY_PARITYCHK, KEY_XONXOFF,  KEY_XOFFLIM};

static_assert(std::size(kDataBitsParity) == 8 && std::size(kXoffPoints) == 5, "one button per entry");

template <typename T, size_t N, typename Match>
int PositionIn(const T (&table)[N], Match match) {
  for (size_t i = 0; i < N; ++i)
    if (match(table[i])) return static_cast<int>(i);
  return -1;
}

// "Initial Port" can be changed only while the settings are to be saved.
void EnableInitialPort(HWND hDlg, BOOL enable) {
  for (int id : kGroups[kInitialPort]) EnableWindow(GetDlgItem(hDlg, id), enable);
}

void Init(HWND hDlg) {
  TERMSETTINGS line = settings;
  GetLineParameters(shell.dcb, line);
  SetRadio(hDlg, kGroups[kBaud], PositionIn(kBaudRates, [&](LONG r) { return r == line.baudRate; }));
  SetRadio(hDlg, kGroups[kParity], PositionIn(kDataBitsParity, [&](const DATABITSPARITY& p) {
             return p.byteSize == line.byteSize && p.parity == line.parity;
           }));
  SetBox(hDlg, IDC_MODEM_PARITYCHECK, line.parityCheck);
  SetRadioFlag(hDlg, kGroups[kStopBits], line.stopBits == 2);
  SetBox(hDlg, IDC_MODEM_XONXOFF, line.xonXoff);
  SetRadio(hDlg, kGroups[kXoffPoint], PositionIn(kXoffPoints, [&](INT16 p) { return p == line.xoffPoint; }));
  // Only COM1 and COM2 have buttons; another open port checks neither.
  SetRadio(hDlg, kGroups[kCommPort], shell.commId);
  SetRadio(hDlg, kGroups[kInitialPort],
           std::strcmp(settings.port1, "COM1") == 0 ? 0 : std::strcmp(settings.port1, "COM2") == 0 ? 1 : -1);
  EnableInitialPort(hDlg, FALSE);
  SetBox(hDlg, IDC_MODEM_LOCALECHO, shell.localEchoOn);
  SetBox(hDlg, IDC_SAVESETTINGS, FALSE);
}

// The buttons' values are 1 or 2 and 0 or 1, which every reading takes alike.
void ReadParameters(HWND hDlg, DCB& dcb) {
  TERMSETTINGS line = settings;
  line.baudRate = kBaudRates[ReadRadio(hDlg, kGroups[kBaud])];
  const DATABITSPARITY& p = kDataBitsParity[ReadRadio(hDlg, kGroups[kParity])];
  line.byteSize = p.byteSize;
  line.parity = p.parity;
  line.parityCheck = static_cast<BYTE>(ReadBox(hDlg, IDC_MODEM_PARITYCHECK));
  line.stopBits = ReadRadio(hDlg, kGroups[kStopBits]) ? 2 : 1;
  line.xonXoff = static_cast<BYTE>(ReadBox(hDlg, IDC_MODEM_XONXOFF));
  line.xoffPoint = kXoffPoints[ReadRadio(hDlg, kGroups[kXoffPoint])];
  SetLineParameters(dcb, line, READ_AT_STARTUP);
}

void Save(HWND hDlg) {
  TERMSETTINGS chosen = settings;
  // Neither "Initial Port" button: the first port is another one, kept.
  int initial = CheckedRadio(hDlg, kGroups[kInitialPort]);
  if (initial >= 0) {
    LoadString(shell.hInst, initial == 0 ? IDS_COM1 : IDS_COM2, chosen.port1, sizeof chosen.port1);
    LoadString(shell.hInst, initial == 0 ? IDS_COM2 : IDS_COM1, chosen.port2, sizeof chosen.port2);
  }
  chosen.localEcho = static_cast<UINT16>(shell.localEchoOn);
  GetLineParameters(shell.dcb, chosen);
  SaveSettings(TRUE, chosen, kSaved);
}

void Apply(HWND hDlg) {
  // The parameters that OK changes, kept for a roll-back.
  TERMSETTINGS old = settings;
  GetLineParameters(shell.dcb, old);

  // Neither "Comm Port" button (another port is open): the port stays. The
  // port in use chosen again reopens it when it was lost.
  int port = CheckedRadio(hDlg, kGroups[kCommPort]);
  if (port >= 0 && !SwitchToPort(hDlg, port, FALSE)) return;

  SetLocalEcho(ReadBox(hDlg, IDC_MODEM_LOCALECHO));

  ReadParameters(hDlg, shell.dcb);
  int r = SetCommState(&shell.dcb);
  if (r >= 0) {
    if (ReadBox(hDlg, IDC_SAVESETTINGS)) Save(hDlg);
    return;
  }
  SetLineParameters(shell.dcb, old, READ_AT_STARTUP);
  SetCommState(&shell.dcb);
  MessageBoxId(hDlg, CommErrorString(r), MB_OK | MB_ICONINFORMATION);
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
