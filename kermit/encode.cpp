// Data fields: file data and texts turned into the printable form of a
// packet's data field (control, eighth-bit and repeat prefixes) and back.
#include <cstring>

#include "kermit/wire.h"

namespace {

constexpr int kMaxRun = 94;  // tochar(94) is the last printable count

bool IsControl(int f) { return f < 32 || f == 127; }

// The body of one element (after any repeat header) for source byte e.
int EncodeBody(const KRMLINK& L, const KRMEXT& ext, BYTE e, BYTE* out) {
  int f = e & 127, n = 0;
  bool quotedChar = f == L.sQuote || (L.reptOn && f == L.sRept) || (L.qbinOn && f == L.sQbin);
  if (L.qbinOn && (e & 128)) {
    out[n++] = L.sQbin;
    if (IsControl(f)) {
      out[n++] = L.sQuote;
      out[n++] = static_cast<BYTE>(KrmCtl(f));
    } else {
      if (quotedChar) out[n++] = L.sQuote;
      out[n++] = static_cast<BYTE>(f);
    }
    return n;
  }
  // Without eighth-bit prefixing a control byte keeps its high bit.
  if (IsControl(f) && !KrmBareControl(L, ext, e)) {
    out[n++] = L.sQuote;
    out[n++] = static_cast<BYTE>(KrmCtl(e));
  } else {
    if (quotedChar) out[n++] = L.sQuote;
    out[n++] = e;
  }
  return n;
}

}  // namespace

int KrmEncode(const KRMLINK& link, const KRMEXT& ext, BYTE* out, const BYTE* src, int capacity,
              INT16* remaining) {
  int i = 0;
  while (i < capacity && *remaining > 0) {
    BYTE e = *src;
    BYTE element[5];
    int n = 0, take = 1;
    if (link.reptOn) {
      int k = 0;
      while (k < kMaxRun - 1 && k + 1 < *remaining && src[k + 1] == e) ++k;
      // Two equal bytes cost no more as two elements than as a run.
      if (k >= 2) {
        element[n++] = link.sRept;
        element[n++] = static_cast<BYTE>(KrmToChar(k + 1));
        take = k + 1;
      }
    }
    n += EncodeBody(link, ext, e, element + n);
    if (i + n > capacity) break;  // the whole element waits for the next field
    std::memcpy(out + i, element, n);
    i += n;
    src += take;
    *remaining = static_cast<INT16>(*remaining - take);
  }
  out[i] = 0;
  return i;
}

// A field may end inside an element (a prefix without the byte it governs):
// that broken element is dropped and nothing beyond the field is read.
int KrmDecode(const KRMLINK& link, BYTE* out, const BYTE* src, INT16* remaining) {
  // The prefixes in locals (-1: not in use): every byte written through
  // `out` could otherwise be the link's and have them read again.
  const int rept = link.reptOn ? link.rRept : -1;
  const int qbin = link.qbinOn ? link.rQbin : -1;
  const int quote = link.rQuote;
  int n = 0, left = *remaining;
  while (left > 0 && n < KRM_DECODED) {
    const BYTE* start = src;
    int startLeft = left;
    BYTE a = *src++;
    --left;
    if (a != rept && a != qbin && a != quote) {
      out[n++] = a;
      continue;
    }
    int count = 1;
    BYTE high = 0;
    if (a == rept) {
      if (left == 0) break;
      count = KrmUnChar(*src);
      if (count > KRM_DECODED - n) {  // left whole for the next call
        src = start;
        left = startLeft;
        break;
      }
      ++src;
      if (--left == 0) break;
      a = *src++;
      --left;
    }
    if (a == qbin) {
      if (left == 0) break;
      a = *src++;
      --left;
      high = 128;
    }
    if (a == quote) {
      if (left == 0) break;
      a = *src++;
      --left;
      int low = a & 127;
      if (low >= 63 && low <= 95) a = static_cast<BYTE>(KrmCtl(a));
    }
    a |= high;
    for (int k = 0; k < count; ++k) out[n++] = a;
  }
  out[n] = 0;
  *remaining = static_cast<INT16>(left);
  return n;
}
