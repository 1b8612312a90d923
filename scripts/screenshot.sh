#!/usr/bin/env bash
# Takes docs/dialog.png: the plug-in's dialog in the stand-in host KAP.exe,
# with a folder of signature files listed and the log of a finished run. Runs
# the x86_64 Windows build under wine64 on an X server of its own, with a wine
# prefix of its own.
# Usage: scripts/screenshot.sh [WIN64_BUILD_DIR] [NATIVE_BUILD_DIR]
#   WIN64_BUILD_DIR  holds bin/KAP.exe, bin/zav_sigs.dll and bin/dravik.exe (default build/win64)
#   NATIVE_BUILD_DIR holds bin/sigpack (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
win64=$(realpath "${1:-build/win64}")
native=$(realpath "${2:-build/release}")
source scripts/wine-env.sh

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  WINEPREFIX=$work/prefix "$wineserver" --kill 2>/dev/null || true
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# An X server that picks a free display, and a wine prefix whose windows get
# their frames drawn by wine (there is no window manager here).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" wineboot --init >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
# Wine's own fonts (fonts-wine: Marlett for the caption buttons, MS Sans Serif
# and Tahoma for the dialog) are not put into a new prefix; without them the
# caption buttons show the letters of their Marlett glyphs and the dialog is
# laid out with another font's units.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"

# The user's files lie in C:\zav of the prefix, as they would on a desktop.
zav=$WINEPREFIX/drive_c/zav
mkdir -p "$zav/sigs" "$zav/plugin" "$work/temp"
cp "$win64/bin/dravik.exe" "$zav/"

# Three signature libraries of our own and one made only for ELF files.
pack() {  # file library modules file-types tree
  printf 'Signature     : %s, %s modules\nFeatures      :\nProcessor id  : 0 Intel 80x86\nOS types      : 0002 WIN\nApp types     : 0104 EXE 32BIT\nFile types    : %s\n' \
    "$2" "$3" "$4" >"$work/report.txt"
  printf '%b' "$5" >"$work/tree.txt"
  "$native/bin/sigpack" "$work/report.txt" "$work/tree.txt" "$zav/sigs/$1"
}
pack crt.sig "ZAV demo C runtime 3.1" 3 "00000800 PE" \
  '558BEC:\n  83EC..:\n    0. 00 0000 0010 0000:_memset\n  53:\n    0. 00 0000 0010 0000:_strlen\n6A00E8:\n  0. 00 0000 0010 0000:_exit\n'
pack strings.sig "ZAV demo string library 1.2" 1 "00000800 PE" \
  '558BEC57:\n  0. 00 0000 0010 0000:_strcpy\n'
pack math.sig "ZAV demo math library 2.0" 1 "00000800 PE" \
  'D9EE:\n  0. 00 0000 0010 0000:_fzero\n'
pack elf.sig "ZAV demo ELF runtime" 1 "00040000 ELF" \
  '5589E5:\n  0. 00 0000 0010 0000:_start\n'

# The analysed file: six procedures, five of which the libraries name.
python3 - "$work/analysed.bin" <<'PY'
import sys
data = bytearray(b"\xCC" * 0x600)
for at, code in ((0x000, b"\x55\x8B\xEC\x83\xEC\x10"), (0x100, b"\x55\x8B\xEC\x53"),
                 (0x200, b"\x6A\x00\xE8"), (0x300, b"\x55\x8B\xEC\x57"), (0x400, b"\xD9\xEE"),
                 (0x500, b"\x90\x90")):
    data[at:at + len(code)] = code
open(sys.argv[1], "wb").write(data)
PY
{
  echo "file $(winpath "$work/analysed.bin")"
  echo "range 400F00 700"
  for p in 0 100 200 300 400 500; do printf 'proc %X %X\n' $((0x401000 + 0x$p)) $((0x$p)); done
} >"$work/analysed.txt"

cp "$win64/bin/zav_sigs.dll" "$zav/plugin/"
printf '[settings]\r\nini_dravik_path=C:\\zav\\dravik.exe\r\nini_zav_signature_path=C:\\zav\\sigs\r\n' \
  >"$zav/plugin/zav_sigs.ini"

"$wine" "$win64/bin/KAP.exe" 'C:\zav\plugin\zav_sigs.dll' --temp "$(winpath "$work/temp")" \
  --file "$(winpath "$work/analysed.txt")" --action 0 0 \
  --step dialog --step "select-files crt.sig strings.sig math.sig" --step "click 101" \
  --step "wait-log 60000 all selected signatures applied" --step "sleep 500" \
  --step "screenshot $(winpath "$work/dialog.png")" >"$work/kap.log" 2>&1
cp "$work/dialog.png" "$root/docs/dialog.png"
echo "wrote docs/dialog.png"
