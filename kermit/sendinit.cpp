// The Send-Init parameter block that both sides exchange at the start of a
// transfer, and the link values it sets. Fields 1 to 6 of a block describe
// the packets its sender wants to receive.
#include "kermit/krm.h"

KRMLINK krmLink;

namespace {

constexpr BYTE kOfferedQbin = '&';
constexpr BYTE kOfferedRept = '~';

void TakeQbin(BYTE c) {
  KRMLINK& L = krmLink;
  L.sQbin = c;
  if (c == 'Y') {
    // "Yes, if you must": prefixing only when this side asked for it.
    if (L.rQbin == kOfferedQbin) {
      L.qbinOn = TRUE;
      L.sQbin = kOfferedQbin;
    }
  } else if (c != 'N' && KrmIsPrefixChar(c)) {
    L.qbinOn = TRUE;
    L.rQbin = c;
  } else {
    L.qbinOn = FALSE;
  }
}

void TakeRept(BYTE c) {
  KRMLINK& L = krmLink;
  L.reptOn = KrmIsPrefixChar(c);
  if (L.reptOn) L.sRept = L.rRept = c;
}

}  // namespace

void KrmResetLink(BOOL eightBitLine) {
  const KRMSETTINGS& s = krmSettings;
  KRMLINK& L = krmLink;
  L.sMark = s.sMark;
  L.sMaxl = s.sMaxpktlen;
  L.timeout = s.sTimeOut;
  L.sPadCount = s.sPadCount;
  L.sPadChar = s.sPadChar;
  L.sEol = s.sEol;
  L.sQuote = s.sQuote;
  L.sQbin = 'N';
  L.sRept = kOfferedRept;
  L.rMark = s.rMark;
  L.rMaxl = s.rMaxpktlen;
  L.rTime = s.rTimeOut;
  L.rPadCount = s.rPadCount;
  L.rPadChar = s.rPadChar;
  L.rEol = s.rEol;
  L.rQuote = s.rQuote;
  // On an 8-bit line this side prefixes only when the peer asks for it.
  L.rQbin = eightBitLine ? 'Y' : kOfferedQbin;
  L.rRept = kOfferedRept;
  L.qbinOn = FALSE;
  L.reptOn = FALSE;
  L.chkType = s.blockCheck;
  L.chkLen = 1;
}

int KrmMakeInit(BYTE* out) {
  const KRMLINK& L = krmLink;
  out[0] = static_cast<BYTE>(KrmToChar(L.rMaxl));
  out[1] = static_cast<BYTE>(KrmToChar(L.rTime));
  out[2] = static_cast<BYTE>(KrmToChar(L.rPadCount));
  out[3] = static_cast<BYTE>(KrmCtl(L.rPadChar));
  out[4] = static_cast<BYTE>(KrmToChar(L.rEol));
  out[5] = L.rQuote;
  out[6] = L.rQbin;
  out[7] = static_cast<BYTE>('0' + L.chkType);
  out[8] = L.rRept;
  out[9] = 0;
  return 9;
}

void KrmTakeInit(const BYTE* data, int length) {
  KRMLINK& L = krmLink;
  int n = length < 9 ? length : 9;
  if (n >= 1) L.sMaxl = static_cast<INT16>(KrmInRange(KrmUnChar(data[0]), 10, 94, 80));
  if (n >= 2) L.timeout = static_cast<INT16>(KrmInRange(KrmUnChar(data[1]), 2, 60, 5));
  if (n >= 3) L.sPadCount = static_cast<INT16>(KrmInRange(KrmUnChar(data[2]), 0, 94, 0));
  if (n >= 4) L.sPadChar = static_cast<BYTE>(KrmCtl(data[3]));
  if (n >= 5) L.sEol = static_cast<BYTE>(KrmInRange(KrmUnChar(data[4]), 1, 31, 13));
  if (n >= 6) L.sQuote = KrmIsPrefixChar(data[5]) ? data[5] : '#';
  if (n >= 7) TakeQbin(data[6]);
  // A peer that names no check type checks with one character, whatever
  // this side offered: taking ours would leave the two sides disagreeing.
  L.chkType = n >= 8 ? static_cast<INT16>(KrmInRange(data[7] - '0', 1, 3, 1)) : 1;
  if (n >= 9) TakeRept(data[8]);
}
