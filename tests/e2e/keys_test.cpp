// Keys through the whole program: real key events pass the platform's
// keyboard, the accelerator table and the command dispatcher; what the
// terminal sends is read on the host's end of the line.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "emulation/emulator.h"
#include "plat/testing.h"
#include "support/program_fixture.h"
#include "shell/state.h"

namespace e2e {
namespace {

struct KeyCase {
  int vk;
  bool shift, ctrl;
  const char* sent;  // what the host receives for the key ("": nothing)
};

// F7 and F11 have no string; F5 with the Break key off does nothing.
const char kStrings[] =
    "BreakEnabled=0\nBkspIsDelete=1\nABMsg=ab$M\n"
    "F6=f6$M\nF12=f12\nSF1=sf1\nSF10=sf10\nCF1=cf1\nCF10=cf10\nCSF5=csf5\nCSF10=csf10\n";

const KeyCase kKeys[] = {
    {VK_F1 + 5, false, false, "f6\r"},
    {VK_F1 + 6, false, false, ""},
    {VK_F1 + 10, false, false, ""},
    {VK_F12, false, false, "f12"},
    {VK_F1, true, false, "sf1"},
    {VK_F1 + 9, true, false, "sf10"},
    {VK_F1, false, true, "cf1"},
    {VK_F1 + 9, false, true, "cf10"},
    {VK_F1 + 4, true, true, "csf5"},
    {VK_F1 + 9, true, true, "csf10"},
    {VK_F1 + 4, false, true, "ab\r"},  // Ctrl+F5: the answerback message
    {VK_F1 + 4, false, false, ""},     // F5: the Break key is off
    {VK_BACK, false, false, "\x7f"},   // Backspace sends Delete ...
    {VK_BACK, false, true, "\b"},      // ... and Ctrl+Backspace Backspace
    {VK_RETURN, false, false, "\r"},
};

TEST_F(ProgramTest, FunctionAndEditingKeys) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host), kStrings);
    RunTarvek([&] {
      std::string want;
      for (const KeyCase& k : kKeys) {
        plat::testing::SendKey(shell.hwndMain, k.vk, k.shift, k.ctrl);
        want += k.sent;
        // A key that sends nothing is shown by the next key's bytes alone.
        EXPECT_TRUE(PumpUntil([&] { return host.received().size() >= want.size(); }, 2000));
        EXPECT_EQ(host.received(), want) << "after key " << k.vk << (k.shift ? " +Shift" : "")
                                         << (k.ctrl ? " +Ctrl" : "");
      }
      EXPECT_FALSE(shell.breakActive);
      Close();
    });
  });
}

std::vector<WORD> translated;
void RecordKey(WORD command) { translated.push_back(command); }

struct PadCase {
  int vk;
  bool shift, ctrl, numLock;
  WORD command;
};

const PadCase kPad[] = {
    // Num Lock on: the keypad family, 20 more per modifier group.
    {VK_NUMPAD0, false, false, true, 400},
    {VK_NUMPAD0 + 5, false, false, true, 405},
    {VK_NUMPAD9, false, false, true, 409},
    {VK_ADD, false, false, true, 410},
    {VK_SUBTRACT, false, false, true, 411},
    {VK_DECIMAL, false, false, true, 412},
    {VK_MULTIPLY, false, false, true, 413},
    {VK_NUMPAD0 + 5, true, false, true, 425},
    {VK_NUMPAD0 + 5, false, true, true, 445},
    {VK_MULTIPLY, true, true, true, 473},
    // Num Lock off: the same keys are cursor and editing keys ...
    {VK_NUMPAD0 + 8, false, false, false, 200},  // Up
    {VK_NUMPAD0 + 2, false, false, false, 201},  // Down
    {VK_NUMPAD0 + 6, false, false, false, 202},  // Right
    {VK_NUMPAD0 + 4, false, false, false, 203},  // Left
    {VK_NUMPAD0 + 7, false, false, false, 204},  // Home
    {VK_NUMPAD0 + 1, false, false, false, 205},  // End
    {VK_NUMPAD0 + 9, false, false, false, 206},  // Page Up
    {VK_NUMPAD0 + 3, false, false, false, 207},  // Page Down
    {VK_NUMPAD0 + 5, false, false, false, 208},  // Clear
    {VK_NUMPAD0, false, false, false, 209},      // Insert
    {VK_DECIMAL, false, false, false, 210},      // Delete
    {VK_NUMPAD0 + 8, false, true, false, 240},   // Ctrl+Up
    // ... except +, - and *, which stay keypad keys.
    {VK_ADD, false, false, false, 410},
    {VK_MULTIPLY, false, false, false, 413},
    // The cursor keys themselves, and the terminal's function keys.
    {VK_UP, false, false, true, 200},
    {VK_DELETE, true, false, true, 230},
    {VK_F1, false, false, true, 300},
    {VK_F1 + 3, false, false, true, 303},
    {VK_F1 + 9, false, false, true, 309},
};

TEST_F(ProgramTest, KeypadReachesTheKeyTranslator) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      emulator.translateKey = RecordKey;
      for (const PadCase& k : kPad) {
        translated.clear();
        plat::testing::SendKey(shell.hwndMain, k.vk, k.shift, k.ctrl, k.numLock);
        EXPECT_TRUE(PumpUntil([] { return !translated.empty(); }, 2000));
        EXPECT_EQ(translated, std::vector<WORD>{k.command})
            << "key " << k.vk << (k.shift ? " +Shift" : "") << (k.ctrl ? " +Ctrl" : "")
            << (k.numLock ? "" : " without Num Lock");
      }
      // None of the keys made a typed character as well.
      plat::testing::SendText(shell.hwndMain, "z");
      EXPECT_TRUE(PumpUntil([&] { return !host.received().empty(); }, 2000));
      EXPECT_EQ(host.received(), "z");
      Close();
    });
  });
}


// A host in cooked mode reads one line and shows its bytes in hex: Backspace
// must erase at its prompt whichever character it sends, also after the
// Keyboard dialog changed that.
struct EraseCase {
  const char* profile;
  bool switchToDelete;  // choose "Delete" in the Keyboard dialog first
};

const EraseCase kErase[] = {
    {"BkspIsDelete=0\n", false},
    {"BkspIsDelete=1\n", false},
    {"BkspIsDelete=0\n", true},
};

bool ScreenShows(const std::function<std::string(int)>& row, const std::string& text) {
  for (int r = 0; r < 24; ++r)
    if (row(r).find(text) != std::string::npos) return true;
  return false;
}

TEST_F(ProgramTest, BackspaceErasesAtALocalProgramsPrompt) {
  for (const EraseCase& c : kErase) {
    SCOPED_TRACE(std::string(c.profile) + (c.switchToDelete ? " then Delete chosen" : ""));
    InChild([&] {
      WriteProfile("COM1=pty:/bin/sh -c 'IFS= read -r line && printf \"%s\\n\" \"$line\" | od -An -tx1 && sleep 5'\n",
                   c.profile);
      AnswerBoxes(IDOK);
      RunTarvek([&] {
        if (c.switchToDelete) {
          plat::testing::SetDialogHook([](HWND dialog) {
            plat::testing::SetDialogHook(nullptr);
            plat::testing::ClickControl(GetDlgItem(dialog, IDC_KEYS_DELETE));
            plat::testing::ClickControl(GetDlgItem(dialog, IDOK));
          });
          SendMessage(shell.hwndMain, WM_COMMAND, 128, 0);  // Setup > Keyboard...
          EXPECT_TRUE(shell.curBkspIsDelete);
        }
        plat::testing::SendText(shell.hwndMain, "ab");
        plat::testing::SendKey(shell.hwndMain, VK_BACK);
        plat::testing::SendText(shell.hwndMain, "c\r");
        auto row = [this](int r) { return ScreenRow(r); };
        EXPECT_TRUE(PumpUntil([&] { return ScreenShows(row, " 61 63 0a"); }, 5000))
            << "row 0: " << ScreenRow(0) << " / row 1: " << ScreenRow(1);
        Close();
      });
    });
  }
}

// Keys typed ahead, faster than the program takes them: a character and a
// cursor key leave in the order they were typed.
TEST_F(ProgramTest, KeysTypedAheadKeepTheirOrder) {
  InChild([&] {
    Pty host;
    WriteProfile(Com1(host));
    RunTarvek([&] {
      plat::testing::SendText(shell.hwndMain, "a");
      plat::testing::SendKey(shell.hwndMain, VK_UP);
      plat::testing::SendText(shell.hwndMain, "bc");
      plat::testing::SendKey(shell.hwndMain, VK_LEFT);
      plat::testing::SendText(shell.hwndMain, "d");
      const std::string want = "a\033[Abc\033[Dd";
      EXPECT_TRUE(PumpUntil([&] { return host.received().size() >= want.size(); }, 2000));
      EXPECT_EQ(host.received(), want);
      Close();
    });
  });
}

}  // namespace
}  // namespace e2e
