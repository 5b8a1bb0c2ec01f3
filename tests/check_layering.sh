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
# - Kermit in its layers: the wire (checks, codec, Send-Init, packets)
#   includes nothing else of Kermit; the engine nothing of its windows; the
#   resources only kermit/ids.h, and the rest of the program only
#   kermit/kermit.h. Every Kermit file belongs to one layer.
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

# Kermit's layers, bottom up; ids.h (numbers only) and kermit.h (what the
# shell asks of Kermit) stand beside them.
krm_wire="checks.cpp encode.cpp sendinit.cpp extensions.cpp packet.cpp lineout.cpp wire.h"
krm_engine="table.cpp engine.cpp window.cpp exchange.cpp transfer.cpp files.cpp localname.cpp"
krm_engine="$krm_engine received.cpp settings.cpp engine.h progress.h"
krm_windows="commands.cpp status.cpp xferdlg.cpp canceldlg.cpp senddlg.cpp settingsdlg.cpp dialogs.h"
in_kermit() { for f in "$@"; do echo "$top/kermit/$f"; done; }

unplaced=$(for f in "$top"/kermit/*.cpp "$top"/kermit/*.h; do
  [ -f "$f" ] || continue
  case " $krm_wire $krm_engine $krm_windows ids.h kermit.h " in
    *" ${f##*/} "*) ;;
    *) echo "$f" ;;
  esac
done)
fail "A Kermit file in no layer (place it in tests/check_layering.sh):" "$unplaced"
# shellcheck disable=SC2046,SC2086
fail "The Kermit wire includes more of Kermit than kermit/wire.h:" \
  "$(includes $(in_kermit $krm_wire) | grep ': kermit/' | grep -v ': kermit/wire\.h$')"
# shellcheck disable=SC2046,SC2086
fail "The Kermit engine includes Kermit's windows:" \
  "$(includes $(in_kermit $krm_engine) | grep ': kermit/dialogs\.h$')"
fail "Kermit's ids include other headers:" "$(includes "$top"/kermit/ids.h)"
fail "The resources include of Kermit more than kermit/ids.h:" \
  "$(includes "$top"/resources/* | grep ': kermit/' | grep -v ': kermit/ids\.h$')"
fail "The program outside Kermit includes of it more than kermit/kermit.h:" \
  "$(includes "$top"/app/* "$top"/dialogs/* "$top"/emulation/* "$top"/screen/* "$top"/shell/* |
     grep ': kermit/' | grep -v ': kermit/kermit\.h$')"

[ $status -eq 0 ] && echo "layering ok"
exit $status
