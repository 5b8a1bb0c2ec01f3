/*
 * Stands in for the remote end of a transfer, building the peer's packets by hand and taking apart
 * what Tarvek writes. SetUp makes the directory and the pseudo-terminal, and Init must follow
 * before a test can feed or command anything. Peer packets go through Frame and Feed into the
 * shell's receive buffer, where KrmEngine runs on them. Replies come out of the master into
 * pending_, which Sent cuts into packets and Raw hands over unparsed. Message boxes are recorded
 * in boxes_ instead of being shown.
 */
#include "kermit_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "kermit/kermit.h"
#include "plat/comm.h"
#include "plat/testing.h"
#include "plat/user.h"
#include "resources/resources.h"
#include "shell/input.h"
#include "shell/state.h"
#include "tests/support/rxfeed.h"

namespace krmtest {

std::ostream& operator<<(std::ostream& o, const Packet& p) {
  return o << p.type << "/" << p.seq << " \"" << p.data << "\"";
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// Bytes are summed as unsigned char so that values above 127 do not subtract. Type 1 folds bits 6
// and 7 of the sum into the low six: for "# Y" the sum is 156, 156 + 2 = 158, 158 & 63 = 30,
// giving '>' (62).
std::string Check(const std::string& covered, int type) {
  unsigned sum = 0;
  for (unsigned char c : covered) sum += c;
  if (type == 1) return std::string(1, static_cast<char>(32 + ((sum + ((sum >> 6) & 3)) & 63)));
  if (type == 2) {
    sum &= 0xFFF;
    return {static_cast<char>(32 + (sum >> 6)), static_cast<char>(32 + (sum & 63))};
  }
  // Any other type gets the reflected CRC-CCITT starting from 0, sent as 4, 6 and 6 bits, high
  // part first.
  unsigned crc = 0;
  for (unsigned char c : covered) {
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
  }
  return {static_cast<char>(32 + ((crc >> 12) & 15)), static_cast<char>(32 + ((crc >> 6) & 63)),
          static_cast<char>(32 + (crc & 63))};
}

// LEN counts sequence, type, data and check, so empty data with check 1 gives 3, sent as '#'. The
// check type doubles as its length in bytes. Data plus check may not exceed 92, or LEN leaves the
// printable range.
std::string Frame(char type, int seq, const std::string& data, int check) {
  std::string covered;
  covered += static_cast<char>(32 + data.size() + check + 2);
  covered += static_cast<char>(32 + seq);
  covered += type;
  covered += data;
  return "\x01" + covered + Check(covered, check) + "\r";
}

// The extended length counts data and check only, as two base-95 digits: 200 bytes with check 3
// make 203 = 2 * 95 + 13, sent as '"' and '-'.
std::string LongFrame(char type, int seq, const std::string& data, int check) {
  size_t n = data.size() + check;
  std::string covered = {' ', static_cast<char>(32 + seq), type, static_cast<char>(32 + n / 95),
                         static_cast<char>(32 + n % 95)};
  // The header check is type 1 whatever `check` is, and goes in before the data because the final
  // check covers it too.
  covered += Check(covered, 1);
  covered += data;
  return "\x01" + covered + Check(covered, check) + "\r";
}

std::string Quote(const std::string& bytes, char prefix) {
  std::string out;
  for (unsigned char b : bytes) {
    // Judged without the eighth bit, so 0x8D is prefixed like 0x0D and becomes 0xCD after the
    // prefix, its high bit kept.
    int low = b & 127;
    if (low < 32 || low == 127) {
      out += prefix;
      out += static_cast<char>(b ^ 64);
    } else {
      if (low == prefix) out += prefix;
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::string Unquote(const std::string& field, char prefix) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    unsigned char c = field[i];
    if (c == static_cast<unsigned char>(prefix) && i + 1 < field.size()) {
      c = field[++i];
      // Only '?' to '_' turn back into controls: "#M" gives 13, while "##" stays a plain '#'.
      if ((c & 127) >= 63 && (c & 127) <= 95) c ^= 64;
    }
    out += static_cast<char>(c);
  }
  return out;
}

// Each number is sent plus 32: '~' is 94, '%' is 5, ' ' is 0 and '-' is 13. The pad character '@'
// is NUL with bit 6 flipped, and '#' stands for itself.
std::string PeerInit(const std::string& tail) { return std::string("~% @-#") + tail; }

namespace {

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void KermitTest::SetUp() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tarvek-kermit-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  // Links in the temporary path are resolved because tests compare full paths against dir_.
  dir_ = std::filesystem::canonical(tmpl).string();
  oldDir_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir_);
  setenv("TARVEK_WININI", (dir_ + "/WIN.INI").c_str(), 1);

  RegisterProgramResources(GetProgramInstance());
  // These globals outlive a test, so whatever an earlier one left in them is cleared here.
  shell = SHELLSTATE{};
  shell.hInst = GetProgramInstance();
  shell.commId = NO_PORT;
  shell.rxCursor = INPUTCURSOR{shell.rxBuffer, 0};
  krm.active = FALSE;
  krm.state = KS_IDLE;
  krm.sendList.clear();
  krmFile = KRMFILE{};

  // Non-blocking, because Raw and Sent read until read() has nothing more to give.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(master_, 0);
  ASSERT_EQ(grantpt(master_), 0);
  ASSERT_EQ(unlockpt(master_), 0);
  slave_ = ptsname(master_);

  plat::testing::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption,
                                          UINT) {
    boxes_.push_back(caption + ": " + text);
    return IDYES;
  });
}

// The hook captures this fixture, so it must be gone before the object is. The old directory is
// restored before the temporary one, until then the current one, is removed.
void KermitTest::TearDown() {
  KillTimer(hwnd_, IDT_KRMPACKET);
  KillTimer(hwnd_, IDT_KRMDELAY);
  krm.active = FALSE;
  if (krmFile.handle > 0) KrmCloseFile(FALSE);
  plat::testing::SetMessageBoxHook(nullptr);
  if (shell.commId >= 0) CloseComm(shell.commId);
  shell.commId = NO_PORT;
  if (hwnd_) DestroyWindow(hwnd_);
  if (master_ >= 0) close(master_);
  std::filesystem::current_path(oldDir_);
  std::filesystem::remove_all(dir_);
}

void KermitTest::Init(const std::string& kermitLines, int byteSize) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // port is opened by name.
  std::ofstream(dir_ + "/WIN.INI") << "[ports]\nCOM1=" << slave_ << "\n[Kermit]\n" << kermitLines;
  // The window class belongs to the process, while Init runs again for each test and after Detach.
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "KermitTestMain";
    registered = RegisterClass(&wc);
  }
  hwnd_ = CreateWindow("KermitTestMain", "Tarvek", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                       nullptr, shell.hInst, nullptr);
  ASSERT_TRUE(hwnd_);
  SetMenu(hwnd_, CreateMenu());
  shell.hwndMain = hwnd_;
  ASSERT_TRUE(KrmInit(hwnd_, shell.rxBuffer, &shell.rxCursor, &shell.commId));
  shell.commId = static_cast<INT16>(OpenComm("COM1", 1024, 128));
  ASSERT_GE(shell.commId, 0);
  DCB dcb;
  GetCommState(shell.commId, &dcb);
  dcb.ByteSize = static_cast<BYTE>(byteSize);
  SetCommState(&dcb);
}

// Clearing hwnd_ and commId keeps TearDown from closing them a second time. Raw(0) does not wait;
// it just drops what pending_ holds.
void KermitTest::Detach() {
  if (shell.commId >= 0) CloseComm(shell.commId);
  shell.commId = NO_PORT;
  if (hwnd_) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  Raw(0);
}

void KermitTest::Feed(const std::string& bytes) {
  size_t at = 0;
  // The body runs once even for empty input, which Sent uses to give the engine another pass. Once
  // the transfer is over, the engine is not called and the remaining bytes are not fed.
  do {
    at += testsupport::AppendToRxBuffer(bytes, at);
    if (!KrmTransferActive()) return;
    KrmEngine();
  } while (at < bytes.size());
}

void KermitTest::Command(int id) { EXPECT_TRUE(KrmCommand(hwnd_, static_cast<WORD>(id))); }

// Returns everything read, which may be more than `expected`, or less once two seconds have
// passed.
std::string KermitTest::Raw(size_t expected) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (pending_.size() < expected && std::chrono::steady_clock::now() < end) {
    pollfd p{master_, POLLIN, 0};
    poll(&p, 1, 20);
    char buf[512];
    for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;) pending_.append(buf, n);
  }
  std::string out = pending_;
  pending_.clear();
  return out;
}

// Packets already in pending_ are parsed before any waiting. An incomplete one stays there for the
// next read or call, and bytes ahead of a mark are dropped with its packet. A bad check fails the
// test, but the packet is still returned.
std::vector<Packet> KermitTest::Sent(int check, size_t expected) {
  std::vector<Packet> packets;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    // Parse what is complete: MARK LEN (LEN-32 bytes) EOL.
    for (size_t mark; (mark = pending_.find('\x01')) != std::string::npos;) {
      if (pending_.size() < mark + 2) break;
      // For "# Y>" after the mark, len is 3: the check covers "# Y", '>' is compared with it, and
      // the CR follows at mark + 5.
      size_t len = static_cast<unsigned char>(pending_[mark + 1]) - 32;
      if (len == 0) {
        // A long packet: SEQ TYPE LENX1 LENX2 HCHECK, then data and check.
        if (pending_.size() < mark + 7) break;
        std::string head = pending_.substr(mark + 1, 5);
        EXPECT_EQ(Check(head, 1)[0], pending_[mark + 6]) << "bad header check in a long packet";
        // The two base-95 digits are undone here; n counts data and check, which start at mark +
        // 7, after the header check.
        size_t n = (static_cast<unsigned char>(head[3]) - 32) * 95 + (static_cast<unsigned char>(head[4]) - 32);
        if (pending_.size() < mark + 7 + n + 1) break;
        std::string covered = pending_.substr(mark + 1, 6 + n - check);
        EXPECT_EQ(Check(covered, check), pending_.substr(mark + 7 + n - check, check)) << "bad check";
        EXPECT_EQ(pending_[mark + 7 + n], '\r');
        packets.push_back(Packet{head[2], static_cast<unsigned char>(head[1]) - 32, covered.substr(6)});
        pending_.erase(0, mark + 8 + n);
        continue;
      }
      if (pending_.size() < mark + 2 + len + 1) break;
      std::string covered = pending_.substr(mark + 1, len + 1 - check);
      std::string check_bytes = pending_.substr(mark + 2 + len - check, check);
      EXPECT_EQ(Check(covered, check), check_bytes) << "bad check in a packet Tarvek sent";
      EXPECT_EQ(pending_[mark + 2 + len], '\r');
      packets.push_back(Packet{covered[2], static_cast<unsigned char>(covered[1]) - 32,
                               covered.substr(3)});
      pending_.erase(0, mark + 3 + len);
    }
    // At the deadline the caller gets what there is, so it has to test the count itself.
    if (packets.size() >= expected || std::chrono::steady_clock::now() >= end) break;
    // What the port did not take at once goes on at the engine's next pass.
    if (KrmTransferActive() && KrmOutputPending()) Feed("");
    pollfd p{master_, POLLIN, 0};
    poll(&p, 1, 20);
    char buf[512];
    for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;) pending_.append(buf, n);
  }
  return packets;
}

Packet KermitTest::SentOne(int check) {
  std::vector<Packet> p = Sent(check, 1);
  EXPECT_EQ(p.size(), 1u);
  // The placeholder lets the caller's checks fail without indexing an empty vector.
  return p.empty() ? Packet{'?', -1, ""} : p[0];
}

void KermitTest::EndWithB(int check) {
  Packet b = SentOne(check);
  EXPECT_EQ(b.type, 'B');
  // Feed runs the engine before it returns, so the closing box is already in boxes_ afterwards.
  Peer('Y', b.seq, "", check);
  EXPECT_FALSE(KrmTransferActive());
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.back(), "Kermit: Transaction Done");
}

void KermitTest::ExpectSilence() {
  usleep(50000);
  std::vector<Packet> p = Sent(1, 0);
  EXPECT_TRUE(p.empty()) << "unexpected " << p[0];
}

Packet KermitTest::BeginReceive(const std::string& peerInit) {
  // The command comes first, since Feed calls the engine only while a transfer is active.
  Command(KRM_RECEIVE);
  Peer('S', 0, peerInit);
  return SentOne();
}

Packet KermitTest::BeginSend(const std::vector<std::string> names, const std::string& peerInit,
                             int check) {
  KrmSetSendList(names);
  Command(KRM_SEND);
  // The Send-Init is read with check 1 whatever `check` is; the agreed check applies from the
  // packet after the peer's answer.
  Packet init = SentOne();
  EXPECT_EQ(init.type, 'S');
  Peer('Y', 0, peerInit);
  return SentOne(check);
}

void KermitTest::WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// A missing file reads as "", just like an empty one; FileExists tells them apart.
std::string KermitTest::ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool KermitTest::FileExists(const std::string& name) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(name.c_str(), &st) == 0;
}

}  // namespace krmtest
