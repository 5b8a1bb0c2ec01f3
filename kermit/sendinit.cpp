// The Send-Init parameter block that both sides exchange at the start of a
// transfer, and the link values it sets.
//
// Each field of a block describes its sender: fields 1 to 5 the packets it
// wants to receive (length, timeout, padding, end-of-line), field 6 (QCTL)
// the control prefix it puts into the packets it sends, so that the other
// side decodes with it. The block is a table of fields: what this side puts
// at each position, how a peer's byte there becomes a link value, and what
// holds when the peer's block stops before it. A field added to the table
// is sent and taken with the others.
#include <iterator>

#include "kermit/wire.h"

KRMLINK krmLink;

namespace {

constexpr BYTE kOfferedQbin = '&';
constexpr BYTE kOfferedRept = '~';

BYTE ToChar(int v) { return static_cast<BYTE>(KrmToChar(v)); }

void TakeQbin(KRMLINK& L, BYTE c) {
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

void TakeRept(KRMLINK& L, BYTE c) {
  L.reptOn = KrmIsPrefixChar(c);
  if (L.reptOn) L.sRept = L.rRept = c;
}

struct InitField {
  BYTE (*make)(const KRMLINK& L);
  void (*take)(KRMLINK& L, BYTE c);
  // When the peer's block ends before this field; null: the value the
  // transfer started with stays.
  void (*absent)(KRMLINK& L);
};

// Positions 1, 2, ... of the block.
const InitField kInitFields[] = {
    // MAXL: the longest packet each side takes.
    {[](const KRMLINK& L) { return ToChar(L.rMaxl); },
     [](KRMLINK& L, BYTE c) { L.sMaxl = static_cast<INT16>(KrmInRange(KrmUnChar(c), 10, 94, 80)); }, nullptr},
    // TIME: how long the other side is to wait for a packet.
    {[](const KRMLINK& L) { return ToChar(L.rTime); },
     [](KRMLINK& L, BYTE c) { L.timeout = static_cast<INT16>(KrmInRange(KrmUnChar(c), 2, 60, 5)); }, nullptr},
    // NPAD, PADC: padding wanted before each packet.
    {[](const KRMLINK& L) { return ToChar(L.rPadCount); },
     [](KRMLINK& L, BYTE c) { L.sPadCount = static_cast<INT16>(KrmInRange(KrmUnChar(c), 0, 94, 0)); },
     nullptr},
    {[](const KRMLINK& L) { return static_cast<BYTE>(KrmCtl(L.rPadChar)); },
     [](KRMLINK& L, BYTE c) { L.sPadChar = static_cast<BYTE>(KrmCtl(c)); }, nullptr},
    // EOL: the byte wanted after each packet.
    {[](const KRMLINK& L) { return ToChar(L.rEol); },
     [](KRMLINK& L, BYTE c) { L.sEol = static_cast<BYTE>(KrmInRange(KrmUnChar(c), 1, 31, 13)); }, nullptr},
    // QCTL: the control prefix of the sender's own packets. A peer that
    // names none (or no valid one) is taken to use the one this side
    // expects from its settings.
    {[](const KRMLINK& L) { return L.sQuote; },
     [](KRMLINK& L, BYTE c) {
       if (KrmIsPrefixChar(c)) L.rQuote = c;
     },
     nullptr},
    // QBIN: eighth-bit prefixing.
    {[](const KRMLINK& L) { return L.rQbin; }, TakeQbin, nullptr},
    // CHKT: the block check. A peer that names none checks with one
    // character, whatever this side offered: taking ours would leave the
    // two sides disagreeing.
    {[](const KRMLINK& L) { return static_cast<BYTE>('0' + L.chkType); },
     [](KRMLINK& L, BYTE c) { L.chkType = static_cast<INT16>(KrmInRange(c - '0', 1, 3, 1)); },
     [](KRMLINK& L) { L.chkType = 1; }},
    // REPT: repeat counts.
    {[](const KRMLINK& L) { return L.rRept; }, TakeRept, nullptr},
};

constexpr int kInitLength = static_cast<int>(std::size(kInitFields));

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
  KrmResetExtensions();
}

int KrmMakeInit(BYTE* out) {
  for (int i = 0; i < kInitLength; ++i) out[i] = kInitFields[i].make(krmLink);
  out[kInitLength] = 0;
  return kInitLength + KrmMakeInitExtensions(out + kInitLength);
}

void KrmTakeInit(const BYTE* data, int length) {
  for (int i = 0; i < kInitLength; ++i) {
    const InitField& f = kInitFields[i];
    if (i < length) f.take(krmLink, data[i]);
    else if (f.absent) f.absent(krmLink);
  }
  KrmTakeInitExtensions(data + kInitLength, length - kInitLength);
}
