#!/usr/bin/env bash
# The recognition evaluation: builds the programs of eval/programs with
# mingw-w64 for i686 and x86_64 at -O0, -O2 and -Os, linked statically against
# libmingwex, libgcc, libstdc++ and libz; makes one signature file per library
# and architecture with sigbuild from every library the linker takes code from
# (those four, and the toolchain's own: libmingw32, libmsvcrt's static parts,
# libgcc_eh, libkernel32); scans a stripped copy of every program with
# sigscan (strict mode, plug-in mode, and "strict+starts": strict mode given
# every function start, which tells lost starts from signatures that do not
# match); scores the names against the unstripped image's symbols and linker
# map with sigeval; and prints the table, with JSON and a plot (PNG) beside it.
# docs/evaluation.md says how it counts.
#
# Usage: scripts/eval.sh [options]
#   --short            one program per architecture at one level (the CI version)
#   --out DIR          where everything goes (default build/eval, build/eval-short)
#   --tools DIR        folder holding sigbuild, sigscan and sigeval (default: build
#                      the native release and use build/release/bin)
#   --check            exit 1 when strict precision < 99.9% or recall < 90% on
#                      either architecture (the targets)
#   --floor P R        exit 1 when strict precision < P% or recall < R% on
#                      either architecture (a floor of one's own)
#   --min-length N     the signature files' minimum module length (default:
#                      sigbuild's own)
#   --real-world       also the real-world set (scripts/eval-real-world.sh:
#                      wine's PE files, mingw-w64's runtime DLLs, negative
#                      controls), held to its targets under --check
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

short=0 out="" tools="" min_length="" floor=() real_world=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --short) short=1 ;;
    --check) floor=(99.9 90) ;;
    --floor) floor=("$2" "$3"); shift 2 ;;
    --out) out="$2"; shift ;;
    --tools) tools="$2"; shift ;;
    --min-length) min_length="$2"; shift ;;
    --real-world) real_world=1 ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "eval.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

arches=(i686 x86_64)
libraries=(libstdc++ libmingwex libgcc libz libmingw32 libmsvcrt libgcc_eh libkernel32)
if [[ $short -eq 1 ]]; then
  programs=(zpack.cpp)
  levels=(O2)
  out="${out:-$root/build/eval-short}"
else
  programs=(textstats.c numeric.c fileio.c wordfreq.cpp inventory.cpp zpack.cpp)
  levels=(O0 O2 Os)
  out="${out:-$root/build/eval}"
  "$root/scripts/setup.sh" eval
fi

if [[ -z "$tools" ]]; then
  cmake --preset release -S "$root" >/dev/null
  nice -n 10 cmake --build "$root/build/release" --target sigbuild sigscan sigeval -j2 >/dev/null
  tools="$root/build/release/bin"
fi
for tool in sigbuild sigscan sigeval; do
  [[ -x "$tools/$tool" ]] || { echo "eval.sh: $tools/$tool is missing" >&2; exit 1; }
done
if [[ -z "$min_length" ]]; then
  min_length=$("$tools/sigbuild" --help 2>&1 | sed -n 's/.*--min-length N.*(default \([0-9]*\)).*/\1/p')
  [[ -n "$min_length" ]] || { echo "eval.sh: cannot read sigbuild's minimum length; give --min-length" >&2; exit 1; }
fi

# Only what an earlier run wrote goes: --out may name a folder that holds more.
rm -rf "$out/results" "${arches[@]/#/$out/}"
mkdir -p "$out/results"
timings="$out/timings.tsv"
: >"$timings"

# timed STEP ARCH COMMAND...: runs the command and adds its wall time to the
# timings as STEP<TAB>ARCH<TAB>SECONDS.
timed() {
  local step="$1" arch="$2"
  shift 2
  local started=$EPOCHREALTIME
  "$@"
  local ended=$EPOCHREALTIME
  printf '%s\t%s\t%s\n' "$step" "$arch" "$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.3f", b - a }')" >>"$timings"
}

library_flags=()
for library in "${libraries[@]}"; do library_flags+=(--library "$library"); done

for arch in "${arches[@]}"; do
  triple="$arch-w64-mingw32"
  sigs="$out/$arch/sigs"
  mkdir -p "$sigs"
  sig_files=() signature_flags=()
  for library in "${libraries[@]}"; do
    archive=$("$triple-gcc" -print-file-name="$library.a")
    [[ -f "$archive" ]] || { echo "eval.sh: $library.a for $arch not found" >&2; exit 1; }
    timed sigbuild "$arch" "$tools/sigbuild" --min-length "$min_length" --name "$library ($arch)" \
      -o "$sigs/$library.sig" "$archive" 2>>"$out/$arch/sigbuild.log"
    sig_files+=("$sigs/$library.sig")
    signature_flags+=(--signature "$sigs/$library.sig")
  done

  for source in "${programs[@]}"; do
    program="${source%.*}"
    case "$source" in
      *.c) compiler="$triple-gcc"; standard=-std=c11 ;;
      *.cpp) compiler="$triple-g++"; standard=-std=c++17 ;;
    esac
    for level in "${levels[@]}"; do
      base="$out/$arch/$program-$level"
      timed compile "$arch" "$compiler" "$standard" "-$level" -static -o "$base.exe" \
        "$root/eval/programs/$source" -lz "-Wl,-Map,$base.map"
      "$triple-strip" -o "$base.stripped.exe" "$base.exe"
      "$tools/sigeval" starts "$base.exe" "$base.map" >"$base.starts"
      for mode in strict plugin; do
        timed "scan-$mode" "$arch" "$tools/sigscan" --json --mode "$mode" "$base.stripped.exe" "${sig_files[@]}" \
          >"$base.$mode.json" 2>>"$base.scan.log"
      done
      "$tools/sigscan" --json --mode strict --starts "$base.starts" "$base.stripped.exe" "${sig_files[@]}" \
        >"$base.every-start.json" 2>>"$base.scan.log"
      timed score "$arch" "$tools/sigeval" score --program "$program" --arch "$arch" --opt "$level" \
        --min-length "$min_length" "${library_flags[@]}" "${signature_flags[@]}" \
        --every-start "$base.every-start.json" \
        "$base.exe" "$base.map" "strict=$base.strict.json" "plugin=$base.plugin.json" \
        "strict+starts=$base.every-start.json" \
        >"$out/results/$arch-$program-$level.json"
    done
  done
done

report=("$tools/sigeval" report --timings "$timings" --json "$out/summary.json" --plot-data "$out/plot.dat")
[[ ${#floor[@]} -eq 2 ]] && report+=(--require strict "${floor[@]}")
status=0
"${report[@]}" "$out"/results/*.json | tee "$out/summary.txt" || status=$?

if [[ $short -eq 0 ]] && command -v gnuplot >/dev/null; then
  gnuplot -e "data='$out/plot.dat'; output='$out/recognition.png'; modes=3" "$root/eval/plot.gp"
  echo "eval.sh: plot in $out/recognition.png" >&2
fi
if [[ $real_world -eq 1 ]]; then
  real_world_flags=(--tools "$tools" --out "$out/real-world")
  [[ ${#floor[@]} -eq 2 ]] && real_world_flags+=(--check)
  "$root/scripts/eval-real-world.sh" "${real_world_flags[@]}" || status=1
fi
exit $status
