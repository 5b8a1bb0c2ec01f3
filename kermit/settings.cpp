// The settings of section [Kermit], each read once with its fallback; and
// writing them back, for the settings dialogs, from the same key table.
#include <cerrno>
#include <cstdio>

#include "kermit/engine.h"
#include "plat/kernel.h"
#include "plat/user.h"
#include "shell/settings.h"

KRMSETTINGS krmSettings;

namespace {

// How a profile value (a signed 16-bit number) becomes a setting.
enum ReadRule {
  kAny,          // any value; 0 = off
  kBlockCheck,   // 1..3, else 3
  kSendDelay,    // above 60 (or below 0) gives 0
  kRetryLimit,   // 1..63, else 10
  kMark,         // low 8 bits; 32 or more gives 1
  kPacketLen,    // 10..94, else 80
  kTimeOut,      // 2..60, else 5
  kPadCount,     // 0..94, else 0
  kSendPadChar,  // low 8 bits; 32..126 give 0
  kRecvPadChar,  // low 8 bits; 32 or more gives 0, except 127
  kEol,          // low 8 bits; 32 or more gives 13
  kQuote,        // low 8 bits; 33..62 or 96..126, else 35
  kLongLen,      // 95..9024, else 4000
  kWindow,       // 1..31, else 16
};

struct SettingKey {
  UINT keyId;  // the key's name is this string
  int defaultValue;
  ReadRule rule;
  INT16* number;  // exactly one of number and byte
  BYTE* byte;
};

KRMSETTINGS& s = krmSettings;

// In the order they are read.
const SettingKey kKeys[] = {
    {KRMK_TIMER, 1, kAny, &s.timer, nullptr},
    {KRMK_FILEWARN, 1, kAny, &s.filewarn, nullptr},
    {KRMK_BELL, 1, kAny, &s.bell, nullptr},
    {KRMK_VERBOSE, 1, kAny, &s.verbose, nullptr},
    {KRMK_DISCARD, 1, kAny, &s.discard, nullptr},
    // The 3-byte CRC unless the profile asks for less: a line noise that
    // the one-character check lets through is a damaged file called done.
    // A peer that takes only 1 makes it 1 in the Send-Init exchange.
    {KRMK_BLOCKCHECK, 3, kBlockCheck, &s.blockCheck, nullptr},
    {KRMK_RETRYLIMIT, 10, kRetryLimit, &s.retryLimit, nullptr},
    {KRMK_SENDDELAY, 0, kSendDelay, &s.sendDelay, nullptr},
    {KRMK_SMARK, 1, kMark, nullptr, &s.sMark},
    {KRMK_RMARK, 1, kMark, nullptr, &s.rMark},
    {KRMK_SMAXPKTLEN, 80, kPacketLen, &s.sMaxpktlen, nullptr},
    {KRMK_RMAXPKTLEN, 80, kPacketLen, &s.rMaxpktlen, nullptr},
    {KRMK_STIMEOUT, 5, kTimeOut, &s.sTimeOut, nullptr},
    {KRMK_RTIMEOUT, 5, kTimeOut, &s.rTimeOut, nullptr},
    {KRMK_SPADCOUNT, 0, kPadCount, &s.sPadCount, nullptr},
    {KRMK_RPADCOUNT, 0, kPadCount, &s.rPadCount, nullptr},
    {KRMK_SPADCHAR, 0, kSendPadChar, nullptr, &s.sPadChar},
    {KRMK_RPADCHAR, 0, kRecvPadChar, nullptr, &s.rPadChar},
    {KRMK_SEOL, 13, kEol, nullptr, &s.sEol},
    {KRMK_REOL, 13, kEol, nullptr, &s.rEol},
    {KRMK_SQUOTE, '#', kQuote, nullptr, &s.sQuote},
    {KRMK_RQUOTE, '#', kQuote, nullptr, &s.rQuote},
    // Beyond the classic packet: long packets and sliding windows, offered
    // in the Send-Init, each side falling back to what the other takes.
    {KRMK_LONGPACKETS, 1, kAny, &s.longPackets, nullptr},
    {KRMK_LONGPKTLEN, 4000, kLongLen, &s.longPktlen, nullptr},
    {KRMK_WINDOWSIZE, 16, kWindow, &s.windowSize, nullptr},
};

// A value out of its rule falls back to the key's default.
int Apply(ReadRule rule, INT16 v, int fallback) {
  int low = v & 0xFF;
  switch (rule) {
    case kAny: return v;
    case kBlockCheck: return KrmInRange(v, 1, 3, fallback);
    case kSendDelay: return KrmInRange(v, 0, 60, fallback);
    case kRetryLimit: return KrmInRange(v, 1, 63, fallback);
    case kMark: return low < 32 ? low : fallback;
    case kPacketLen: return KrmInRange(v, 10, 94, fallback);
    case kTimeOut: return KrmInRange(v, 2, 60, fallback);
    case kPadCount: return KrmInRange(v, 0, 94, fallback);
    case kSendPadChar: return low >= 32 && low <= 126 ? fallback : low;
    case kRecvPadChar: return low < 32 || low == 127 ? low : fallback;
    case kEol: return low < 32 ? low : fallback;
    case kQuote: return KrmIsPrefixChar(low) ? low : fallback;
    case kLongLen: return KrmInRange(v, 95, KRM_LONG_MAX, fallback);
    case kWindow: return KrmInRange(v, 1, 31, fallback);
  }
  return v;
}

}  // namespace

void KrmReadSettings() {
  char section[16];
  LoadString(krmShell.hInst, KRMS_SECTION, section, sizeof section);
  for (const SettingKey& k : kKeys) {
    char key[16];
    LoadString(krmShell.hInst, k.keyId, key, sizeof key);
    int v = Apply(k.rule, static_cast<INT16>(GetProfileInt(section, key, k.defaultValue)), k.defaultValue);
    if (k.number) *k.number = static_cast<INT16>(v);
    if (k.byte) *k.byte = static_cast<BYTE>(v);
  }
}

void KrmWriteSettings(const UINT* keyIds, int count) {
  char section[16];
  LoadString(krmShell.hInst, KRMS_SECTION, section, sizeof section);
  bool failed = false;  // the first key that cannot be written ends the saving
  for (int i = 0; i < count && !failed; ++i) {
    for (const SettingKey& k : kKeys) {
      if (k.keyId != keyIds[i]) continue;
      char key[16], text[16];
      LoadString(krmShell.hInst, k.keyId, key, sizeof key);
      std::snprintf(text, sizeof text, "%d", k.number ? int{*k.number} : int{*k.byte});
      if (!WriteProfileString(section, key, text)) {
        ReportSaveFailure(nullptr, errno, section);
        failed = true;
        break;
      }
    }
  }
  SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(section));
}
