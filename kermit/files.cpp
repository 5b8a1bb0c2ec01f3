// The transfer's one file: opened and read into data packets when sending,
// created and written from data packets when receiving, closed (and a
// partial received file deleted) at its end. Raw bytes, no line-end
// translation.
#include <cstring>

#include "kermit/engine.h"
#include "kermit/ids.h"
#include "kermit/progress.h"
#include "plat/kernel.h"

KRMFILE krmFile;

namespace {

constexpr int kReadSize = 91;

// The file is read and written in large blocks, not a packet's worth at a
// time: a system call per packet would stand between every acknowledgement
// and the next packet. What the packets carry is exactly as if each piece
// were read from the file itself: a read takes the next kReadSize bytes,
// and giving back the left-over puts them first again.
constexpr UINT kBlockSize = 16384;

struct ReadAhead {
  BYTE bytes[kBlockSize];
  UINT start = 0, end = 0;  // bytes[start, end) are the next of the file
  DWORD position = 0;       // the file position of bytes[start]
} ahead;

struct WriteBehind {
  BYTE bytes[kBlockSize];
  UINT used = 0;
} behind;

// The next kReadSize bytes (fewer only at the end of the file); -1 when
// the file cannot be read.
int ReadSome(BYTE* buf) {
  if (ahead.end - ahead.start < static_cast<UINT>(kReadSize)) {
    std::memmove(ahead.bytes, ahead.bytes + ahead.start, ahead.end - ahead.start);
    ahead.end -= ahead.start;
    ahead.start = 0;
    UINT n = _lread(krmFile.handle, ahead.bytes + ahead.end, kBlockSize - ahead.end);
    if (n == static_cast<UINT>(-1)) return -1;
    ahead.end += n;
  }
  UINT n = ahead.end - ahead.start < static_cast<UINT>(kReadSize) ? ahead.end - ahead.start : kReadSize;
  std::memcpy(buf, ahead.bytes + ahead.start, n);
  ahead.start += n;
  ahead.position += n;
  return static_cast<int>(n);
}

// Gives back the last `count` bytes read; the new file position.
DWORD GiveBack(UINT count) {
  ahead.start -= count;
  ahead.position -= count;
  return ahead.position;
}

BOOL FlushWritten() {
  UINT n = behind.used;
  behind.used = 0;
  return n == 0 || _lwrite(krmFile.handle, behind.bytes, n) == n;
}

BOOL Write(const BYTE* data, UINT n) {
  if (behind.used + n > kBlockSize && !FlushWritten()) return FALSE;
  std::memcpy(behind.bytes + behind.used, data, n);
  behind.used += n;
  return TRUE;
}

std::string WithoutDirectory(const std::string& name) {
  size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void ShowProgress() {
  KrmSetStatusNumber(KRMF_BYTES, krmFile.bytesMoved);
  // Wide arithmetic: a large file would wrap a 32-bit product.
  DWORD percent = 0;
  if (krmFile.fileSize != 0xFFFFFFFFu && krmFile.fileSize != 0)
    percent = static_cast<DWORD>(uint64_t{krmFile.bytesMoved} * 100u / krmFile.fileSize);
  KrmSetStatusNumber(KRMF_PERCENT, percent);
}

}  // namespace

// ---- Sending ---------------------------------------------------------------------------

int KrmOpenSend() {
  OFSTRUCT of;
  int h = krm.currentName.empty() ? HFILE_ERROR : OpenFile(krm.currentName.c_str(), &of, OF_READ);
  if (h == HFILE_ERROR) {
    krmFile.handle = -1;
    return -1;
  }
  krmFile.handle = h;
  ahead = {};
  behind.used = 0;
  std::strncpy(krmFile.fullPath, of.szPathName, sizeof krmFile.fullPath - 1);
  krmFile.fullPath[sizeof krmFile.fullPath - 1] = 0;
  LONG size = GetFileSizeByPath(krmFile.fullPath);
  if (size > 0) krmFile.fileSize = static_cast<DWORD>(size);
  krmFile.bytesMoved = 0;
  KrmSetStatusText(KRMF_FILE, WithoutDirectory(krmFile.fullPath).c_str());
  KrmSetStatusNumber(KRMF_BYTES, 0);
  KrmSetStatusNumber(KRMF_PERCENT, 0);

  // The peer is told the name alone, never where the file lives here.
  BYTE field[KRM_MAXDATA + 1];
  int n = KrmEncodeText(field, WithoutDirectory(krm.currentName));
  KrmAdvance();
  int r = KrmSendPacket('F', krm.seq, n, field);
  if (r < 0) {
    KrmCloseFile(FALSE);
    return r;
  }
  return h;
}

int KrmSendData() {
  static BYTE field[KRM_LONG_MAX + 1];
  BYTE chunk[kReadSize];
  int room = KrmSendCapacity(), filled = 0, got = 0;
  INT16 leftOver = 0;
  // A classic packet goes once a read would be cut short past its half; a
  // long one is filled to the brim.
  while (leftOver == 0 && (KrmFillWhole() ? room > 0 : filled < room)) {
    got = ReadSome(chunk);
    if (got <= 0) break;
    leftOver = static_cast<INT16>(got);
    int n = KrmEncode(krmLink, krmExt, field + filled, chunk, room, &leftOver);
    filled += n;
    room -= n;
    krmFile.bytesMoved = GiveBack(static_cast<UINT>(leftOver));
  }
  if (got < 0) return got;
  if (filled == 0) return got;
  KrmAdvance();
  int r = KrmSendPacket('D', krm.seq, filled, field);
  if (r >= 0) ShowProgress();
  return r;
}

int KrmSendEof(const char* data) {
  if (!KrmCloseFile(FALSE)) return -1;
  KrmAdvance();
  return KrmSendPacket('Z', krm.seq, static_cast<int>(std::strlen(data)),
                       reinterpret_cast<const BYTE*>(data));
}

// ---- Receiving -------------------------------------------------------------------------

int KrmOpenReceive() {
  std::string announced = KrmReceivedText();
  KrmSetStatusText(KRMF_FILE, announced.c_str());
  int h = KrmCreateReceived(announced, krmSettings.filewarn != 0, krmFile.fullPath,
                            sizeof krmFile.fullPath);
  if (h < 0) {
    krmFile.handle = -1;
    return 0;
  }
  krmFile.handle = h;
  behind.used = 0;
  krmFile.bytesMoved = 0;
  krm.currentName = WithoutDirectory(krmFile.fullPath);
  KrmSetStatusText(KRMF_SAVEDAS, krm.currentName.c_str());
  KrmSetStatusNumber(KRMF_BYTES, 0);
  return 1;
}

int KrmWriteData() {
  INT16 left = krmRx.length;
  const BYTE* at = krmRx.data;
  while (left > 0) {
    BYTE chunk[KRM_DECODED + 1];
    INT16 before = left;
    int n = KrmDecode(krmLink, chunk, at, &left);
    at += before - left;
    if (n > 0 && !Write(chunk, static_cast<UINT>(n))) return 0;
    krmFile.bytesMoved += static_cast<DWORD>(n);
    // A repeat count that can never fit (a malformed field) ends the field.
    if (left == before) break;
  }
  KrmSetStatusNumber(KRMF_BYTES, krmFile.bytesMoved);
  return 1;
}

int KrmFlushData() { return krmFile.handle > 0 ? FlushWritten() : 1; }

// ---- Both ------------------------------------------------------------------------------

// A received file that did not arrive whole is deleted with Discard on and
// kept with it off; a sent file is never deleted.
int KrmCloseFile(BOOL discard) {
  if (krmFile.handle == 0) return 1;
  if (krmFile.handle < 0) return 0;
  BOOL receiving = krm.command == KRM_RECEIVE;
  BOOL remove = discard && krmSettings.discard && receiving;
  BOOL written = remove || FlushWritten();
  behind.used = 0;
  if (_lclose(krmFile.handle) == HFILE_ERROR) written = FALSE;
  krmFile.handle = 0;
  if (!receiving) return written;
  BOOL whole = !discard && written;
  if (remove || (!whole && krmSettings.discard)) {
    KrmDropReceived();
  } else {
    if (!KrmStoreReceived(whole, krmFile.fullPath, sizeof krmFile.fullPath)) written = FALSE;
    KrmSetStatusText(KRMF_SAVEDAS, WithoutDirectory(krmFile.fullPath).c_str());
  }
  return written;
}
