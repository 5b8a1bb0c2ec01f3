// Fuzzes what Kermit does with bytes from the line: the incremental packet
// reader, fed in blocks through the shell's receive cursor as the engine
// sees them, and the data-field decoder under every prefix setting.
//
// Input: six bytes of link values, then blocks. A block is a length byte
// and that many line bytes (at most the receive buffer's 128); a length of
// 0 is the packet timer firing. Each block lies in a buffer of exactly its
// own size, and each complete packet's data field is decoded again from a
// copy of exactly its length, so that the sanitizers see any read beyond
// the received bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kermit/wire.h"
#include "shell/input.h"

namespace {

// A control prefix from the input, or one of the usual ones.
BYTE Prefix(BYTE raw, BYTE usual) { return (raw & 0x80) ? raw : (raw & 1) ? usual : static_cast<BYTE>(raw | 0x20); }

void SetLink(const uint8_t* v) {
  KRMLINK& L = krmLink;
  std::memset(&L, 0, sizeof L);
  L.chkLen = static_cast<INT16>(1 + (v[0] & 3) % 3);
  L.chkType = L.chkLen;
  L.qbinOn = (v[0] & 4) != 0;
  L.reptOn = (v[0] & 8) != 0;
  L.rMark = (v[0] & 0x10) ? v[4] : 1;
  L.rEol = (v[0] & 0x20) ? v[5] : '\r';
  L.rQuote = Prefix(v[1], '#');
  L.rQbin = Prefix(v[2], '&');
  L.rRept = Prefix(v[3], '~');
  L.sQuote = L.rQuote;
  L.sQbin = L.rQbin;
  L.sRept = L.rRept;
}

// Decodes `length` bytes at `src` as the file writer does: call after call
// until the field is used up or a call makes no progress.
void DecodeField(const BYTE* src, INT16 length) {
  INT16 left = length;
  while (left > 0) {
    std::vector<BYTE> out(KRM_DECODED + 1);
    INT16 before = left;
    int n = KrmDecode(krmLink, out.data(), src, &left);
    if (n < 0 || n > KRM_DECODED || left < 0 || left > before) __builtin_trap();
    src += before - left;
    if (left == before) break;
  }
}

// A complete packet's field under each combination of the two optional
// prefixes, from the reader's buffer and from an exact copy.
void DecodePacket() {
  if (krmRx.length > KRM_MAXDATA) __builtin_trap();
  if (krmRx.length <= 0) return;
  KRMLINK saved = krmLink;
  std::vector<BYTE> exact(krmRx.data, krmRx.data + krmRx.length);
  for (int mode = 0; mode < 4; ++mode) {
    krmLink.qbinOn = (mode & 1) != 0;
    krmLink.reptOn = (mode & 2) != 0;
    DecodeField(exact.data(), krmRx.length);
    DecodeField(krmRx.data, krmRx.length);
  }
  krmLink = saved;
}

// One engine pass over a block: packets are read until the reader wants
// more bytes, as the engine does.
void Pass(INPUTCURSOR& cursor) {
  krmShell.passCount = cursor.count;
  for (int guard = 0; guard < 1000; ++guard) {
    BYTE type = KrmAssemblePacket();
    if (type == '$') break;
    if (type != 'T') DecodePacket();
  }
  if (cursor.count < 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  std::memset(&krmSettings, 0, sizeof krmSettings);  // no packet timer, no bell
  SetLink(data);
  std::memset(&krmRx, 0, sizeof krmRx);
  INPUTCURSOR cursor{nullptr, 0};
  krmShell = KRMSHELL{};
  krmShell.rxCursor = &cursor;
  std::vector<BYTE> left;  // bytes a pass did not consume, kept for the next one
  size_t at = 6;
  while (at < size) {
    int want = data[at++] & 0x7F;
    if (want == 0) KrmPacketTimedOut();
    // As the shell reads the line: the left-overs first, then what fits.
    int room = RX_BUFFER_SIZE - static_cast<int>(left.size());
    if (want > room) want = room;
    int n = static_cast<int>(size - at < static_cast<size_t>(want) ? size - at : want);
    std::vector<BYTE> block(left);
    block.insert(block.end(), data + at, data + at + n);
    at += n;
    cursor.next = block.data();
    cursor.count = static_cast<INT16>(block.size());
    Pass(cursor);
    int used = static_cast<int>(block.size()) - (cursor.count > 0 ? cursor.count : 0);
    left.assign(block.begin() + used, block.end());
    // The shell's pass ends here; a block that made no progress would not
    // come back the same way for ever (the line brings more or times out).
    if (n == 0 && used == 0 && !left.empty()) left.clear();
  }
  // The data field decoded straight from the input as well, whatever its length.
  if (size > 6) {
    size_t len = size - 6 < KRM_MAXDATA ? size - 6 : KRM_MAXDATA;
    std::vector<BYTE> field(data + 6, data + 6 + len);
    for (int mode = 0; mode < 4; ++mode) {
      krmLink.qbinOn = (mode & 1) != 0;
      krmLink.reptOn = (mode & 2) != 0;
      DecodeField(field.data(), static_cast<INT16>(len));
    }
  }
  krmShell.rxCursor = nullptr;
  return 0;
}
