#!/usr/bin/env bash
# Tries the plug-in the way a user would, without the analysis host: installs
# what is missing, builds the stand-in host KAP.exe, the plug-in and dravik for
# x86_64 Windows and sigpack natively, makes a signature folder from the
# bundled sample (samples/) and an analysed file whose procedures the sample
# names, and runs KAP.exe with the plug-in under wine64 (on an X server of its
# own when there is no display). KAP opens the plug-in's dialog, selects the
# sample, applies it, and the script prints the dialog's log and the names
# that the host was given.
# Usage: scripts/try-plugin.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
work=build/try-plugin
mkdir -p "$work"
build() {  # configure and build quietly; show the output only when it fails
  if ! "$@" >"$work/build.log" 2>&1; then cat "$work/build.log" >&2; exit 1; fi
}
build cmake -S . -B build/demo -DCMAKE_BUILD_TYPE=Release -DZAV_BUILD_TESTS=OFF -DZAV_BUILD_BENCHMARKS=OFF
build cmake --build build/demo --target sigpack -j2
build cmake --preset win64
build cmake --build --preset win64 --target kap zav_sigs dravik
source scripts/wine-env.sh
export WINEPREFIX=$PWD/$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# The user's files lie in C:\zav of the prefix, as they would on a desktop:
# dravik, the plug-in with its settings, the signature folder.
zav=$WINEPREFIX/drive_c/zav
rm -rf "$zav"
mkdir -p "$zav/sigs" "$zav/plugin"
cp build/win64/bin/dravik.exe "$zav/"
cp build/win64/bin/zav_sigs.dll "$zav/plugin/"
printf '[settings]\r\nini_dravik_path=C:\\zav\\dravik.exe\r\nini_zav_signature_path=C:\\zav\\sigs\r\n' \
  >"$zav/plugin/zav_sigs.ini"
build/demo/bin/sigpack samples/sample.report.txt samples/sample.tree.txt "$zav/sigs/sample.sig"

# The analysed file: 0x500 bytes of int3 with ten procedures, 0x80 bytes
# apart, at 0x401000 onwards. Nine begin as a module of the sample does; the
# last (xor eax,eax; ret) as none does. The second holds after its pattern 32
# bytes whose CRC is that of _strcpy, the third module of its leaf; every
# other CRC fails on the int3 filler, so each of the others gets the first
# module of its leaf (or, below FF25, _abort, whose CRC of length 0 holds).
analysed=$zav/analysed.bin
head -c $((0x500)) /dev/zero | tr '\0' '\314' >"$analysed"
put() {  # offset, bytes as printf escapes
  printf "$2" | dd of="$analysed" bs=1 seek=$(($1)) conv=notrunc status=none
}
put 0x000 '\x55\x8B\xEC\x83\xEC\x10\x53'
put 0x080 '\x55\x8B\xEC\x83\xEC\x10\x53\x8B\x7D\x08\x8B\x75\x0C\x8B\xC7\xAC\xAA\x84\xC0\x75\xFA\x5F\x5E\x8B\xE5\x5D\xC3\xCC\xCC\xCC\xCC\xCC\xCC\xCC\xCC\xCC\xCC\xB3\xA0'
put 0x100 '\x55\x8B\xEC\x6A\xFF\x68\x00\x10\x40\x00\x64\xA1\x00\x00\x00\x00\x50\x64\x89\x25\x00\x00\x00\x00\x83\xEC\x08'
put 0x180 '\x55\x8B\xEC\x8B\x45\x08'
put 0x200 '\x55\x8B\xEC\x8B\x45\x0C'
put 0x280 '\x8B\xFF\x55\x8B\xEC'
put 0x300 '\xE9\x00\x01\x00\x00'
put 0x380 '\xB8\x00\x10\x00\x00\xE8\x00\x00\x00\x00'
put 0x400 '\xFF\x25\x00\x20\x40\x00'
put 0x480 '\x33\xC0\xC3'
{
  echo 'file C:\zav\analysed.bin'
  echo "range 400F00 600"
  for offset in $(seq 0 $((0x80)) $((0x480))); do printf 'proc %X %X\n' $((0x401000 + offset)) "$offset"; done
} >"$zav/analysed.txt"

echo "signature folder C:\\zav\\sigs: sample.sig, packed from samples/ by sigpack"
echo "analysed file C:\\zav\\analysed.bin: ten procedures from 00401000 to 00401480"
echo "running KAP.exe with zav_sigs.dll under wine64..."
kap=(build/win64/bin/KAP.exe 'C:\zav\plugin\zav_sigs.dll' --file 'C:\zav\analysed.txt' --action 0 0
     --step dialog --step "select-files sample.sig" --step "click 101"
     --step "wait-log 60000 all selected signatures applied" --step log)
status=0
if [[ -n ${DISPLAY:-} ]]; then
  "$wine" "${kap[@]}" >"$work/kap.log" 2>&1 || status=$?
else
  xvfb-run -a -s "-screen 0 1280x1024x24" "$wine" "${kap[@]}" >"$work/kap.log" 2>&1 || status=$?
fi
"$wineserver" -k 2>/dev/null || true
if [[ $status -ne 0 ]]; then
  echo "KAP.exe failed (exit code $status):" >&2
  cat "$work/kap.log" >&2
  exit 1
fi

echo
echo "The plug-in's log:"
tr -d '\r' <"$work/kap.log" | sed -n 's/^| /  /p'
echo
echo "Names given to the host:"
tr -d '\r' <"$work/kap.log" | awk '$1 == "name" { print "  " $2 "  " $4 }'
