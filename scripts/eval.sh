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
# The Linux half does the same with the native GCC -static: the programs for
# x86-64 and i386 (-m32) against glibc (libc, libm), libstdc++, libgcc,
# libgcc_eh and zlib, and the C programs that need no zlib against musl
# (musl-gcc); its results are labelled by C library and width (glibc64,
# glibc32, musl64 for the C programs, g++64 and g++32 for the C++ ones), and
# the x86-64 programs are run once to check that they work.
# docs/evaluation.md says how it counts.
#
# Usage: scripts/eval.sh [options]
#   --short            one program per architecture at one level (the CI version)
#   --platform P       windows, linux or both (default both)
#   --out DIR          where everything goes (default build/eval, build/eval-short)
#   --tools DIR        folder holding sigbuild, sigscan and sigeval (default: build
#                      the native release and use build/release/bin)
#   --check            exit 1 when strict precision < 99.9% or recall < 90% on
#                      either architecture (the targets; on Linux, of the C
#                      programs per architecture and C library)
#   --floor P R        exit 1 when strict precision < P% or recall < R% on
#                      either architecture (a floor of one's own)
#   --min-length N     the signature files' minimum module length (default:
#                      sigbuild's own)
#   --real-world       also the real-world set (scripts/eval-real-world.sh:
#                      wine's PE files, mingw-w64's runtime DLLs, negative
#                      controls), held to its targets under --check
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

short=0 out="" tools="" min_length="" floor=() real_world=0 platform=both
while [[ $# -gt 0 ]]; do
  case "$1" in
    --short) short=1 ;;
    --platform) platform="$2"; shift ;;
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

case "$platform" in windows|linux|both) ;; *) echo "eval.sh: --platform is windows, linux or both" >&2; exit 2 ;; esac
arches=(i686 x86_64)
[[ $platform == linux ]] && arches=()
libraries=(libstdc++ libmingwex libgcc libz libmingw32 libmsvcrt libgcc_eh libkernel32)
if [[ $short -eq 1 ]]; then
  programs=(zpack.cpp)
  linux_programs=(numeric.c)
  levels=(O2)
  out="${out:-$root/build/eval-short}"
else
  programs=(textstats.c numeric.c fileio.c wordfreq.cpp inventory.cpp zpack.cpp)
  linux_programs=("${programs[@]}")
  levels=(O0 O2 Os)
  out="${out:-$root/build/eval}"
  "$root/scripts/setup.sh" eval
fi
[[ $platform == windows ]] && linux_programs=()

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
[[ $platform != linux ]] && rm -rf "$out/results" "${arches[@]/#/$out/}"
[[ $platform != windows ]] && rm -rf "$out/linux-results" "$out/linux"
mkdir -p "$out/results" "$out/linux-results"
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

# scan_and_score BASE PROGRAM LABEL LEVEL RESULTS SIG...: the scans of the
# stripped copy of BASE.exe and their score, as for the Windows programs.
scan_and_score() {
  local base="$1" program="$2" label="$3" level="$4" results="$5"
  shift 5
  local sig_files=("$@") signature_flags=() sig
  for sig in "${sig_files[@]}"; do signature_flags+=(--signature "$sig"); done
  "$tools/sigeval" starts "$base.exe" "$base.map" >"$base.starts"
  for mode in strict plugin; do
    timed "scan-$mode" "$label" "$tools/sigscan" --json --mode "$mode" "$base.stripped.exe" "${sig_files[@]}" \
      >"$base.$mode.json" 2>>"$base.scan.log"
  done
  "$tools/sigscan" --json --mode strict --starts "$base.starts" "$base.stripped.exe" "${sig_files[@]}" \
    >"$base.every-start.json" 2>>"$base.scan.log"
  timed score "$label" "$tools/sigeval" score --program "$program" --arch "$label" --opt "$level" \
    --min-length "$min_length" "${library_flags[@]}" "${signature_flags[@]}" \
    --every-start "$base.every-start.json" \
    "$base.exe" "$base.map" "strict=$base.strict.json" "plugin=$base.plugin.json" \
    "strict+starts=$base.every-start.json" \
    >"$results/$label-$program-$level.json"
}

library_flags=()
for library in "${libraries[@]}"; do library_flags+=(--library "$library"); done

for arch in "${arches[@]}"; do
  triple="$arch-w64-mingw32"
  sigs="$out/$arch/sigs"
  mkdir -p "$sigs"
  sig_files=()
  for library in "${libraries[@]}"; do
    archive=$("$triple-gcc" -print-file-name="$library.a")
    [[ -f "$archive" ]] || { echo "eval.sh: $library.a for $arch not found" >&2; exit 1; }
    timed sigbuild "$arch" "$tools/sigbuild" --min-length "$min_length" --name "$library ($arch)" \
      -o "$sigs/$library.sig" "$archive" 2>>"$out/$arch/sigbuild.log"
    sig_files+=("$sigs/$library.sig")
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
      scan_and_score "$base" "$program" "$arch" "$level" "$out/results" "${sig_files[@]}"
    done
  done
done

# The Linux configurations: label, C compiler, C++ compiler ("" for none),
# flags, and the libraries signed (found by the compiler's -print-file-name).
linux_configs=(
  "glibc64|gcc|g++||libc libm libstdc++ libgcc libgcc_eh libz"
  "glibc32|gcc|g++|-m32|libc libm libstdc++ libgcc libgcc_eh libz"
  "musl64|musl-gcc|||libc libgcc libgcc_eh"
)
for config in "${linux_configs[@]}"; do
  [[ ${#linux_programs[@]} -eq 0 ]] && break
  IFS='|' read -r label cc cxx flags libs <<<"$config"
  read -ra flag_words <<<"$flags"
  read -ra linux_libraries <<<"$libs"
  [[ $label == musl64 && $short -eq 1 ]] && continue
  sigs="$out/linux/$label/sigs"
  mkdir -p "$sigs"
  sig_files=() library_flags=()
  for library in "${linux_libraries[@]}"; do
    archive=$("$cc" "${flag_words[@]}" -print-file-name="$library.a")
    # musl-gcc asks GCC, which knows glibc's libc.a; musl's lies beside musl-gcc's specs.
    [[ $cc == musl-gcc && $library == libc ]] &&
      archive="$(dirname "$(sed -n 's/.*-specs "\([^"]*\)".*/\1/p' "$(command -v musl-gcc)")")/libc.a"
    # glibc's x86-64 libm.a is a linker script naming the archive (and libmvec).
    if head -c 64 "$archive" 2>/dev/null | grep -q 'GNU ld script'; then
      archive=$(sed -n 's/.*GROUP *( *\([^ )]*\).*/\1/p' "$archive")
      library=$(basename "$archive" .a)  # as the linker map names it
    fi
    [[ -f "$archive" ]] || { echo "eval.sh: $library.a for $label not found" >&2; exit 1; }
    timed sigbuild "$label" "$tools/sigbuild" --min-length "$min_length" --name "$library ($label)" \
      -o "$sigs/$library.sig" "$archive" 2>>"$out/linux/$label/sigbuild.log"
    sig_files+=("$sigs/$library.sig")
    library_flags+=(--library "$library")
  done
  for source in "${linux_programs[@]}"; do
    program="${source%.*}"
    run_label="$label" extra=()
    case "$source" in
      *.c) compiler="$cc"; standard=-std=gnu11 ;;
      *.cpp) compiler="$cxx"; standard=-std=c++17; run_label="g++${label#glibc}" ;;
    esac
    [[ -z "$compiler" ]] && continue
    if grep -q '<zlib.h>' "$root/eval/programs/$source"; then
      [[ $cc == musl-gcc ]] && continue
      extra=(-lz)
    fi
    for level in "${levels[@]}"; do
      base="$out/linux/$label/$program-$level"
      timed compile "$run_label" "$compiler" "${flag_words[@]}" "$standard" "-$level" -static -o "$base.exe" \
        "$root/eval/programs/$source" "${extra[@]}" -lm "-Wl,-Map,$base.map"
      strip -o "$base.stripped.exe" "$base.exe"
      if [[ -z "$flags" ]] && ! (cd "$out/linux/$label" && timeout 60 "$base.exe" </dev/null >/dev/null 2>&1); then
        echo "eval.sh: $base.exe does not run" >&2
        exit 1
      fi
      scan_and_score "$base" "$program" "$run_label" "$level" "$out/linux-results" "${sig_files[@]}"
    done
  done
done

status=0
if [[ $platform != linux ]]; then
  report=("$tools/sigeval" report --timings "$timings" --json "$out/summary.json" --plot-data "$out/plot.dat")
  [[ ${#floor[@]} -eq 2 ]] && report+=(--require strict "${floor[@]}")
  "${report[@]}" "$out"/results/*.json | tee "$out/summary.txt" || status=$?
fi
if [[ ${#linux_programs[@]} -gt 0 ]]; then
  echo
  echo "Linux"
  "$tools/sigeval" report --timings "$timings" --json "$out/linux-summary.json" \
    "$out"/linux-results/*.json | tee "$out/linux-summary.txt"
  # The targets hold for the C programs, per architecture and C library.
  # (The short run builds no musl program: a pattern that matches nothing goes.)
  if [[ ${#floor[@]} -eq 2 ]]; then
    shopt -s nullglob
    c_results=("$out"/linux-results/{glibc,musl}*.json)
    shopt -u nullglob
    "$tools/sigeval" report --require strict "${floor[@]}" "${c_results[@]}" >/dev/null ||
      { echo "eval.sh: the Linux C programs miss the floor" >&2; status=1; }
  fi
fi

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
