#!/bin/sh
# The program's layering, checked on its include lines. (Tests, benchmarks,
# fuzzers and build tools are not program code.)
# - Only platform/qt/ includes Qt headers; nothing above the platform knows Qt.
# - The screen core (screen/ but its dialogs) includes only screen/ and plat/.
# - Emulation and Kermit never include each other.
# - The subsystems take from shell/ only its narrow headers.
# - Of emulation/, only emulation/host.h includes a shell header, and only
#   the input hand-off and the key commands: the emulators reach neither
#   the shell's live record nor the saved settings.
top=${1:-.}
status=0

# Prints the quoted includes of the files given, as "file: header".
includes() {
  for f in "$@"; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f" | sed "s|^|$f: |"
  done
}

# fail TITLE LINES: reports the lines under the title when there are any.
fail() {
  [ -n "$2" ] || return 0
  echo "$1"; echo "$2"; status=1
}

bad=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]' "$top" \
  --include='*.cpp' --include='*.h' \
  --exclude-dir=qt --exclude-dir=build --exclude-dir=.git --exclude-dir=tests --exclude-dir=bench \
  --exclude-dir=tools 2>/dev/null)
fail "Qt headers outside platform/qt/:" "$bad"

core=$(ls "$top"/screen/*.cpp "$top"/screen/*.h 2>/dev/null | grep -vE '/(dialogs\.h|[a-z]+dlg\.cpp)$')
# shellcheck disable=SC2086
fail "The screen core includes more than screen/ and plat/:" \
  "$(includes $core | grep -vE ': (screen|plat)/')"

fail "Emulation includes Kermit:" "$(includes "$top"/emulation/*.cpp "$top"/emulation/*.h | grep ': kermit/')"
fail "Kermit includes emulation:" "$(includes "$top"/kermit/*.cpp "$top"/kermit/*.h | grep ': emulation/')"

narrow='shell/(input|state|shared|settings|commands|keycommands|serial)\.h$'
fail "A subsystem includes a shell header that is not one of the narrow ones:" \
  "$(includes "$top"/dialogs/* "$top"/emulation/* "$top"/kermit/* "$top"/screen/* | grep ': shell/' | grep -vE ": $narrow")"
fail "Only emulation/host.h takes from shell/ in emulation/:" \
  "$(includes "$top"/emulation/* | grep ': shell/' | grep -v '^[^:]*/emulation/host\.h: ')"
fail "emulation/host.h takes from shell/ more than the input hand-off and the key commands:" \
  "$(includes "$top"/emulation/host.h | grep ': shell/' | grep -vE ': shell/(input|keycommands)\.h$')"

[ $status -eq 0 ] && echo "layering ok"
exit $status
