// Fuzzes the Kermit engine as a receiver and as a sender: whole packets of a
// peer (framed with the block check the reader expects, so that they get
// past it), timeouts, cancels, line noise and a line that goes away, through
// the state table, the Send-Init exchange, the file names and the writing
// and storing of received files, in a directory of its own.
//
// Input: four bytes of start, then steps.
//   start[0]  bit 0 the side (0 Receive, 1 Send...), bit 1 Filewarn, bit 2
//             Discard, bits 3-4 the block check offered, bit 5 a send delay,
//             bits 6-7 the packet length the peer is first thought to take
//   start[1]  bits 0-2 the retry limit - 1, bits 3-5 the outbound quote
//             char, bits 6-7 the inbound one (from kQuotes)
//   start[2]  the files to send: their number and sizes
//   start[3]  the seed of their contents; bits 0-2 the window offered - 1,
//             bits 3-6 the long packet length offered, bit 7 classic only
// Each step begins with an op byte; kSteps says which ops do what. A peer
// packet is: op (its type, and how it is framed and fed), a sequence byte
// (below 64: that far after the number the engine expects, so 0 is the right
// one; else the low six bits as they are), a length byte and the data.
//
// After every input the transfer must be over (a cancel ends one still
// running), no file may be open, and the directory may hold only regular
// files of names up to 255 bytes and no temporary file; nothing may appear
// beside it, and no descriptor may be left open.
//
// A Send-Init step offers long packets and windows; data longer than a
// classic packet holds goes as a long packet once they are agreed. To fuzz
// more states add steps to kSteps and framing to Frame; the rest stays.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kermit/kermit.h"
#include "kermit/engine.h"
#include "kermit/ids.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "resources/resources.h"
#include "shell/input.h"
#include "shell/state.h"
#include "tests/support/rxfeed.h"

namespace fs = std::filesystem;

namespace {

// ---- The world: a main window with Kermit attached, a directory, the line --

struct World {
  HWND main = nullptr;
  std::string parent;  // holds WIN.INI and dir only
  std::string dir;     // the current directory: files sent and received
  int lowestFree = -1; // the lowest free descriptor after the first input
  int home = -1;       // the directory the fuzzer runs in (its corpus paths are relative to it)
} world;

INT16 noPort = NO_PORT;

int LineWrite(const BYTE*, int count) { return count; }  // the peer takes everything

void MakeWorld() {
  std::string parent = (fs::temp_directory_path() / "tarvek-fuzz-kermit-XXXXXX").string();
  if (!mkdtemp(parent.data())) abort();
  world.parent = parent;
  world.dir = parent + "/work";
  fs::create_directory(world.dir);
  setenv("TARVEK_WININI", (parent + "/WIN.INI").c_str(), 1);
  std::ofstream(parent + "/WIN.INI") << "[Kermit]\nBell=0\nVerbose=0\n";

  HINSTANCE inst = GetProgramInstance();
  RegisterProgramResources(inst);
  shell = SHELLSTATE{};
  shell.hInst = inst;
  shell.commId = NO_PORT;
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = inst;
  wc.lpszClassName = "FuzzKermit";
  RegisterClass(&wc);
  world.main = CreateWindow("FuzzKermit", "Tarvek", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                            inst, nullptr);
  if (!world.main) abort();
  SetMenu(world.main, CreateMenu());
  shell.hwndMain = world.main;
  if (!KrmInit(world.main, shell.rxBuffer, &shell.rxCursor, &noPort)) abort();
  krmShell.lineWrite = LineWrite;
  plat::testing::SetMessageBoxHook([](HWND, const std::string&, const std::string&, UINT type) {
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
  });
}

// ---- Reading the input ----------------------------------------------------------

struct Input {
  const uint8_t* data;
  size_t size, at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::string Bytes(size_t n) {
    n = n < size - at ? n : size - at;
    std::string s(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return s;
  }
};

// ---- The line ---------------------------------------------------------------------

// One input notification per block, as the shell reads the line: the
// unconsumed bytes first, then what fits of the new ones.
void Feed(const std::string& bytes) {
  size_t at = 0;
  do {
    size_t n = testsupport::AppendToRxBuffer(bytes, at);
    at += n;
    INPUTCURSOR& rx = shell.rxCursor;
    if (!KrmTransferActive()) {
      // The terminal's now: what is left of the last packet, then the rest.
      KrmPassOverLateEol();
      rx.count = 0;
      return;
    }
    INT16 before = rx.count;
    BYTE* first = rx.next;
    KrmEngine();
    if (rx.count < 0 || rx.count > before || rx.next != first + (before - rx.count)) __builtin_trap();
    // A full buffer that the engine does not read (it waits out the send
    // delay): the line would hold the rest back; here it is dropped.
    if (n == 0 && rx.count == before) break;
  } while (at < bytes.size());
}

// ---- The peer's packets --------------------------------------------------------------

// Packet types by op: the ones the engine knows, then some it does not.
const char kTypes[16] = {'S', 'Y', 'F', 'D', 'Z', 'B', 'N', 'E', 'Y', 'D', 'X', 'A', 'Q', 'T', 'y', 0};

// As the peer frames a packet: its data field (cut to what one packet
// holds), with the check that the reader will expect of it (a Send-Init
// always has the one-character check), spoilt when `badCheck`.
std::string Frame(BYTE type, int seq, std::string data, bool badCheck) {
  int check = type == 'S' ? 1 : krmLink.chkLen;
  size_t room = static_cast<size_t>(94 - 2 - check);
  std::string covered;
  if (data.size() > room && krmExt.longOn && type != 'S') {
    // A long packet: LEN tochar(0), the extended length, the header's check.
    size_t n = data.size() + static_cast<size_t>(check);
    covered = {static_cast<char>(KrmToChar(0)), static_cast<char>(KrmToChar(seq)), static_cast<char>(type),
               static_cast<char>(KrmToChar(static_cast<int>(n / 95))),
               static_cast<char>(KrmToChar(static_cast<int>(n % 95)))};
    BYTE h;
    KrmMakeCheck(1, reinterpret_cast<const BYTE*>(covered.data()), 5, &h);
    covered += static_cast<char>(h);
  } else {
    if (data.size() > room) data.resize(room);
    covered += static_cast<char>(KrmToChar(static_cast<int>(data.size()) + check + 2));
    covered += static_cast<char>(KrmToChar(seq));
    covered += static_cast<char>(type);
  }
  covered += data;
  BYTE sum[3];
  KrmMakeCheck(check, reinterpret_cast<const BYTE*>(covered.data()), static_cast<int>(covered.size()), sum);
  if (badCheck) sum[0] ^= 1;
  return std::string(1, static_cast<char>(krmLink.rMark)) + covered +
         std::string(reinterpret_cast<char*>(sum), static_cast<size_t>(check)) + static_cast<char>(krmLink.rEol);
}

// Raw bytes encoded as the peer encodes them: with the prefixes this side
// decodes with.
std::string PeerEncode(const std::string& raw) {
  KRMLINK saved = krmLink;
  krmLink.sQuote = krmLink.rQuote;
  krmLink.sQbin = krmLink.rQbin;
  krmLink.sRept = krmLink.rRept;
  BYTE field[KRM_MAXDATA + 1];
  INT16 left = static_cast<INT16>(raw.size());
  int n = KrmEncode(krmLink, krmExt, field, reinterpret_cast<const BYTE*>(raw.data()), KRM_MAXDATA, &left);
  krmLink = saved;
  return std::string(reinterpret_cast<char*>(field), static_cast<size_t>(n));
}

// ---- Steps ------------------------------------------------------------------------------

// op bits 0-3 the type (kTypes; 15: the next byte), bit 4 a bad check, bit 5
// the data encoded by the peer, bit 6 fed in two pieces.
void PeerPacket(uint8_t op, Input& in) {
  BYTE type = static_cast<BYTE>(kTypes[op & 15]);
  if (!type) type = in.Byte();
  uint8_t s = in.Byte();
  int seq = s < 64 ? (krm.seq + s) % 64 : s & 63;
  std::string data = in.Bytes(in.Byte() & 127);
  if (op & 0x20) data = PeerEncode(data);
  std::string packet = Frame(type, seq, data, op & 0x10);
  if (op & 0x40) {
    size_t cut = packet.size() / 2;
    Feed(packet.substr(0, cut));
    Feed(packet.substr(cut));
  } else {
    Feed(packet);
  }
}

void Timeout(uint8_t op, Input&) {
  KRMDOTIMEOUT(world.main, WM_TIMER, (op & 1) ? IDT_KRMDELAY : IDT_KRMPACKET, 0);
  Feed("");
}

void Cancel(uint8_t op, Input&) {
  const WORD kinds[] = {KRM_CANCEL_FILE, KRM_CANCEL_BATCH, KRM_CANCEL_NICELY, KRM_CANCEL_ABRUPTLY};
  KrmCommand(world.main, kinds[op & 3]);
  Feed("");
}

void Noise(uint8_t, Input& in) { Feed(in.Bytes(in.Byte())); }

void LineGone(uint8_t, Input&) {
  shell.portLost = TRUE;
  Feed("");
}

void StartTransfer(bool send);
void StartAgain(uint8_t op, Input&) {
  if (!KrmTransferActive()) StartTransfer(op & 1);
}

void EmptyPass(uint8_t, Input&) { Feed(""); }

// A Send-Init (or its acknowledgement, op bit 2) that offers long packets
// (op bit 0) and a window (op bit 1): the peer's window and length from the
// next bytes, the nine classic fields as a peer with the 3-byte check sends
// them, then CAPAS, WINDO, MAXLX1, MAXLX2.
void ExtendedInit(uint8_t op, Input& in) {
  int window = in.Byte() % 32, length = in.Byte() * 40;
  std::string block = "~% @-#N3 ";
  block += static_cast<char>(KrmToChar(((op & 1) ? 2 : 0) | ((op & 2) ? 4 : 0)));
  block += static_cast<char>(KrmToChar(window));
  block += static_cast<char>(KrmToChar(length / 95 % 95));
  block += static_cast<char>(KrmToChar(length % 95));
  Feed(Frame((op & 4) ? 'Y' : 'S', 0, block, false));
}

struct Step {
  uint8_t first, last;
  void (*run)(uint8_t op, Input& in);
};
const Step kSteps[] = {
    {0x00, 0x7F, PeerPacket}, {0x80, 0x9F, Timeout},    {0xA0, 0xAF, Cancel},    {0xB0, 0xBF, Noise},
    {0xC0, 0xC7, LineGone},   {0xC8, 0xCF, StartAgain}, {0xD0, 0xD7, ExtendedInit}, {0xD8, 0xFF, EmptyPass},
};

// ---- An input from its start to its checks ----------------------------------------------------

const BYTE kQuotes[8] = {'#', '!', '~', '`', '&', '>', '#', '#'};
const INT16 kPacketLengths[4] = {80, 94, 40, 10};

void Configure(const uint8_t* start) {
  KRMSETTINGS& s = krmSettings;
  s.timer = 1;
  s.bell = 0;
  s.verbose = 0;
  s.filewarn = (start[0] & 2) != 0;
  s.discard = (start[0] & 4) != 0;
  s.blockCheck = static_cast<INT16>(1 + ((start[0] >> 3) & 3) % 3);
  s.sendDelay = (start[0] & 0x20) ? 1 : 0;
  s.retryLimit = static_cast<INT16>(1 + (start[1] & 7));
  s.sMark = s.rMark = 1;
  s.sMaxpktlen = kPacketLengths[start[0] >> 6];
  s.rMaxpktlen = 94;
  s.sTimeOut = s.rTimeOut = 5;
  s.sPadCount = s.rPadCount = 0;
  s.sPadChar = s.rPadChar = 0;
  s.sEol = s.rEol = 13;
  s.sQuote = kQuotes[(start[1] >> 3) & 7];
  s.rQuote = kQuotes[start[1] >> 6];
  s.longPackets = (start[3] & 0x80) ? 0 : 1;
  s.windowSize = static_cast<INT16>(1 + (start[3] & 7));
  s.longPktlen = static_cast<INT16>(100 + 60 * ((start[3] >> 3) & 15));
}

// Up to three files with names a peer might not expect, of sizes around a
// packet's capacity, with controls, prefix characters and runs.
std::vector<std::string> MakeFiles(uint8_t shape, uint8_t seed) {
  const char* kNames[3] = {"plain.txt", "with space.bin", ".hidden"};
  const size_t kSizes[4] = {0, 1, 91, 700};
  std::vector<std::string> names;
  for (int i = 0; i <= shape % 3; ++i) {
    std::string bytes(kSizes[(shape >> (2 + 2 * i)) & 3], '\0');
    for (size_t k = 0; k < bytes.size(); ++k)
      bytes[k] = static_cast<char>((k / (1 + seed % 7)) * (seed | 1) + (k % 5 == 0 ? '#' : 0));
    std::ofstream(kNames[i], std::ios::binary) << bytes;
    names.push_back(kNames[i]);
  }
  return names;
}

std::vector<std::string> sendNames;

void StartTransfer(bool send) {
  shell.portLost = FALSE;
  if (send) {
    KrmSetSendList(sendNames);
    KrmCommand(world.main, KRM_SEND);
  } else {
    KrmCommand(world.main, KRM_RECEIVE);
  }
}

void Check(bool ok, const char* what, const std::string& detail = "") {
  if (ok) return;
  std::fprintf(stderr, "fuzz_kermit_engine: %s %s\n", what, detail.c_str());
  __builtin_trap();
}

void CheckAndClean() {
  if (KrmTransferActive()) {
    KrmCommand(world.main, KRM_CANCEL_ABRUPTLY);
    Feed("");
    // A sender's cancel waits for the peer's answer, or its timer.
    if (KrmTransferActive()) KRMDOTIMEOUT(world.main, WM_TIMER, IDT_KRMPACKET, 0);
    Feed("");
  }
  Check(!KrmTransferActive(), "the transfer did not end");
  Check(krmFile.handle == 0 || krmFile.handle == -1, "a file is still open");
  for (const auto& e : fs::directory_iterator(world.dir)) {
    std::string name = e.path().filename().string();
    Check(e.is_regular_file() && !e.is_symlink(), "not a plain file:", name);
    Check(name.size() <= 255 && name.rfind(".tarvek-", 0) != 0, "a name left:", name);
    fs::remove(e.path());
  }
  for (const auto& e : fs::directory_iterator(world.parent)) {
    std::string name = e.path().filename().string();
    Check(name == "work" || name == "WIN.INI", "outside the directory:", name);
  }
  // A descriptor left open by a transfer shows as a higher lowest free one.
  int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  close(fd);
  if (world.lowestFree < 0) world.lowestFree = fd;
  Check(fd <= world.lowestFree + 8, "descriptors left open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (MakeWorld(), true);
  (void)ready;
  if (size < 4) return 0;
  // Each input runs in the directory of its own, and the fuzzer's own
  // files stay where it was started.
  if (world.home < 0) world.home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (chdir(world.dir.c_str()) != 0) abort();
  Configure(data);
  sendNames = MakeFiles(data[2], data[3]);
  shell.rxCursor = INPUTCURSOR{shell.rxBuffer, 0};
  StartTransfer(data[0] & 1);
  Input in{data, size, 4};
  while (in.More()) {
    uint8_t op = in.Byte();
    for (const Step& s : kSteps)
      if (op >= s.first && op <= s.last) s.run(op, in);
  }
  CheckAndClean();
  if (fchdir(world.home) != 0) abort();
  return 0;
}
