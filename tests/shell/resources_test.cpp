// The program's resources as the shell uses them: the accelerator table's
// key families, the main menu's items and states, the error texts.
#include <set>
#include <span>
#include <string>
#include <utility>

#include "plat/comm.h"
#include "resources/tables.h"
#include "shell/serial.h"
#include "shell_fixture.h"

namespace {

// A key with its exact modifiers and the command it must send.
struct AccelCase {
  WORD key;
  BYTE modifiers;  // FSHIFT, FCONTROL
  WORD command;
};

// Samples from each key group rather than the whole table. In the cursor, function and keypad
// groups, Shift adds 20 to the plain command, Ctrl 40 and both 60: F1 is 300, so F5 (4 keys on) is
// 324 with Shift and 344 with Ctrl, and F12 with both is 300 + 60 + 11 = 371.
const AccelCase kAccelCases[] = {
    {VK_UP, 0, 200},           {VK_CLEAR, 0, 208},
    {VK_DELETE, FSHIFT, 230},  {VK_HOME, FCONTROL, 244},
    {VK_F1, 0, 300},           {VK_F1 + 4, FSHIFT, 324},
    {VK_F1 + 4, FCONTROL, 344}, {VK_F12, FCONTROL | FSHIFT, 371},
    {VK_NUMPAD0, 0, 400},      {VK_ADD, 0, 410},
    {VK_SUBTRACT, FSHIFT, 431}, {VK_DECIMAL, FCONTROL, 452},
    {VK_MULTIPLY, FCONTROL | FSHIFT, 473},
    {'C', FCONTROL | FSHIFT, 131},  // copy the selection
    {'V', FCONTROL | FSHIFT, 125},  // Paste
};

// First checks the table as a whole, by collecting keys and commands in sets where a duplicate
// would make the size fall below 150, then looks up the samples.
TEST(Accelerators, EveryKeyOfEveryGroupHasItsCommand) {
  ASSERT_EQ(kAcceleratorCount, 1);
  const AcceleratorResource& table = kAccelerators[0];
  EXPECT_STREQ(table.name, "TARVEK");
  ASSERT_EQ(table.count, 150);
  std::set<std::pair<WORD, BYTE>> keys;
  std::set<WORD> commands;
  for (int i = 0; i < table.count; ++i) {
    const ACCEL& a = table.entries[i];
    EXPECT_TRUE(a.fVirt & FVIRTKEY);
    EXPECT_FALSE(a.fVirt & FALT);
    // The flags are part of the entry, so one key may appear once for each combination of
    // modifiers.
    keys.insert({a.key, a.fVirt});
    commands.insert(a.cmd);
  }
  EXPECT_EQ(keys.size(), 150u);
  EXPECT_EQ(commands.size(), 150u);
  for (const AccelCase& c : kAccelCases) {
    bool found = false;
    for (int i = 0; i < table.count; ++i) {
      const ACCEL& a = table.entries[i];
      // The flags are compared whole rather than by bit, so an entry for Ctrl+Shift cannot stand
      // in for one with Ctrl alone.
      if (a.key == c.key && a.fVirt == (FVIRTKEY | c.modifiers)) {
        EXPECT_EQ(a.cmd, c.command) << "key " << c.key << " modifiers " << int(c.modifiers);
        found = true;
      }
    }
    // Without this a sample whose key is missing from the table would pass unnoticed, as the
    // command is compared only on a match.
    EXPECT_TRUE(found) << "key " << c.key << " modifiers " << int(c.modifiers);
  }
}

TEST_F(ShellTest, MainMenuHasEveryItemAndPasteGreyed) {
  HMENU menu = LoadMenu(shell.hInst, "TARVEK");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  const std::pair<UINT, const char*> items[] = {
      {123, "&Log session..."}, {100, "A&bout..."},          {122, "Program &function keys..."},
      {121, "&Copy line range..."}, {125, "&Paste"},         {106, "Mini&Setup..."},
      {110, "&Modem..."},       {130, "&Port..."},           {111, "&Display..."},        {112, "&General..."},
      {128, "&Keyboard..."},    {129, "&Fonts..."},          {126, "&Recall Saved Setup"},
      {120, "&Clear Comm Port"}};
  for (const auto& [id, text] : items) {
    char buf[64] = {};
    // MF_BYCOMMAND searches the popups too, so the list need not say which popup holds an item.
    GetMenuString(menu, id, buf, sizeof buf, MF_BYCOMMAND);
    EXPECT_STREQ(buf, text);
    // Only the grey bit is compared; of all the listed items just Paste (125) must have it.
    EXPECT_EQ(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED, id == 125 ? UINT(MF_GRAYED) : 0u)
        << id;
  }
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 3);  // with the separator
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 2)), 10);
  // The menu was never attached to a window, so nothing else would free it; this frees its popups
  // as well.
  DestroyMenu(menu);
}

// The last pair is a code without a text, which must give an empty string. The buffer starts out
// uninitialised, so that case also shows that ErrorText ends the text itself.
TEST_F(ShellTest, EveryCommErrorHasItsText) {
  const std::pair<int, const char*> errors[] = {
      {IE_BADID, "Invalid or unsupported communications port identifier."},
      {IE_OPEN, "Communications port in use by another application."},
      {IE_NOPEN, "Communications port failed to open."},
      {IE_MEMORY, "Unable to allocate communications queues."},
      {IE_DEFAULT, "Error in communications default parameters."},
      {IE_HARDWARE, "Communications hardware not present."},
      {IE_BYTESIZE, "Invalid communications byte size."},
      {IE_BAUDRATE, "Unsupported communications baud rate."},
      {-6, ""},
  };
  for (const auto& [code, text] : errors) {
    char buf[80];
    ErrorText(code, buf, sizeof buf);
    EXPECT_STREQ(buf, text) << code;
  }
}

// A number given twice (two names of one number, or one text in both
// tables) would hide one of its texts: the tables have each number once.
TEST(Strings, EveryNumberHasOneText) {
  // One set serves both tables, so a number used in each of them is caught like a repeat within
  // one; insert() reports false for a number already there.
  std::set<unsigned> seen;
  for (std::span<const StringResource> table :
       {std::span(kStrings, size_t(kStringCount)), std::span(kKermitStrings, size_t(kKermitStringCount))})
    for (const StringResource& s : table)
      EXPECT_TRUE(seen.insert(s.id).second) << "string " << s.id << " is there twice";
}

}  // namespace
