// The strings the user keeps in the profile for the programmable function
// keys and the answerback message, and their "$" notation for control
// characters ("$M" is carriage return, "$[" escape, "$$" a dollar sign).
#include <cstdio>

#include "shell/commands.h"
#include "shell/serial.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

constexpr int kMaxValue = 79;  // characters of a value that count

// The key-name prefix of each modifier group: none, Shift, Ctrl, Ctrl+Shift.
const char* const kGroupPrefixes[] = {"F", "SF", "CF", "CSF"};

BYTE Upper(BYTE c) { return c >= 'a' && c <= 'z' ? static_cast<BYTE>(c - 32) : c; }

// Decodes `value` into `out` (room for as many bytes as `value` has
// characters); returns the number of bytes. A "$" at the very end pairs
// with the terminating NUL and so gives one NUL byte.
int Decode(const char* value, int length, BYTE* out) {
  int n = 0;
  for (int i = 0; i < length; ++i) {
    BYTE c = static_cast<BYTE>(value[i]);
    if (c != '$') {
      out[n++] = c;
      continue;
    }
    BYTE next = Upper(i + 1 < length ? static_cast<BYTE>(value[++i]) : 0);
    out[n++] = next >= 64 && next <= 95 ? static_cast<BYTE>(next ^ 64) : next;
  }
  return n;
}

}  // namespace

void SendProfileString(LPCSTR keyName) {
  char value[kMaxValue + 1];
  int length = GetProfileString(shell.productName, keyName, "", value, sizeof value);
  if (length <= 0) return;
  if (length > kMaxValue) length = kMaxValue;
  BYTE bytes[kMaxValue];
  SendToLine(bytes, Decode(value, length, bytes));
}

void SendAnswerback() {
  char key[16];
  if (LoadString(shell.hInst, KEY_ABMSG, key, sizeof key) > 0) SendProfileString(key);
}

BOOL FunctionKeyName(WORD command, LPSTR name, int size) {
  if (command < IDK_FUNCTION || command >= IDK_FUNCTION + 4 * IDK_GROUP) return FALSE;
  int group = (command - IDK_FUNCTION) / IDK_GROUP;
  int key = (command - IDK_FUNCTION) % IDK_GROUP;
  if (key >= 12) return FALSE;
  return std::snprintf(name, size, "%s%d", kGroupPrefixes[group], key + 1) < size;
}
