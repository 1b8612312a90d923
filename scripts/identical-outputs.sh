#!/usr/bin/env bash
# Writes every output of the tools on the evaluation's libraries and images
# into one folder, so that two builds can be compared byte for byte (a change
# that should not change behaviour leaves `diff -r` silent):
#   - sigbuild: the signature file of every evaluated library and architecture
#     in each format version and uncompressed, its collision file, its verbose
#     log and summary line, and dravik's header report and tree dump of it;
#   - sigscan: every stripped program scanned in strict mode, plug-in mode and
#     strict mode given every start, as text, JSON, CSV and demangled text, its
#     list of starts, its every-offset scan and the symbol table of the image
#     it writes with --symbols;
#   - sigeval: the truth, the starts, every program's scores and the report
#     with its JSON and plot data.
# The programs are compiled once into --images (the compiler stamps its
# output, so both builds must scan the same images).
#
# Usage: scripts/identical-outputs.sh --tools BIN --out DIR [--images DIR] [--short]
#   --tools BIN    folder holding sigbuild, sigscan, sigeval and dravik
#   --out DIR      where the outputs go (emptied first)
#   --images DIR   where the compiled programs are kept (default: DIR/../images)
#   --short        one program at -O2 per architecture, as eval.sh --short
# Compare:  scripts/identical-outputs.sh --tools old/bin --out /tmp/a
#           scripts/identical-outputs.sh --tools new/bin --out /tmp/b
#           diff -r /tmp/a /tmp/b && echo identical
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

tools="" out="" images="" short=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --tools) tools="$2"; shift ;;
    --out) out="$2"; shift ;;
    --images) images="$2"; shift ;;
    --short) short=1 ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "identical-outputs.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[[ -n "$tools" && -n "$out" ]] || { echo "identical-outputs.sh: give --tools and --out" >&2; exit 2; }
tools="$(cd "$tools" && pwd)"
images="${images:-$(dirname "$out")/images}"
for tool in sigbuild sigscan sigeval dravik; do
  [[ -x "$tools/$tool" ]] || { echo "identical-outputs.sh: $tools/$tool is missing" >&2; exit 1; }
done

arches=(i686 x86_64)
libraries=(libstdc++ libmingwex libgcc libz libmingw32 libmsvcrt libgcc_eh libkernel32)
if [[ $short -eq 1 ]]; then
  programs=(zpack.cpp) levels=(O2)
else
  programs=(textstats.c numeric.c fileio.c wordfreq.cpp inventory.cpp zpack.cpp) levels=(O0 O2 Os)
fi

rm -rf "$out"
mkdir -p "$out" "$images"
out="$(cd "$out" && pwd)"

# run NAME COMMAND...: standard output to NAME.out, standard error to
# NAME.err and the exit status to NAME.status.
run() {
  local name="$1"
  shift
  local status=0
  "$@" >"$name.out" 2>"$name.err" || status=$?
  echo "$status" >"$name.status"
}

min_length=$("$tools/sigbuild" --help 2>&1 | sed -n 's/.*--min-length N.*(default \([0-9]*\)).*/\1/p')
for arch in "${arches[@]}"; do
  triple="$arch-w64-mingw32"
  sigs="$out/$arch/sigs"
  mkdir -p "$sigs"
  sig_files=() signature_flags=() library_flags=()
  for library in "${libraries[@]}"; do
    archive=$("$triple-gcc" -print-file-name="$library.a")
    base="$sigs/$library"
    run "$base" "$tools/sigbuild" --verbose --name "$library ($arch)" \
      --collisions "$base.collisions.txt" -o "$base.sig" "$archive"
    for version in 4 5 6; do
      run "$base.v$version" "$tools/sigbuild" --version "$version" -o "$base.v$version.sig" "$archive"
    done
    run "$base.plain" "$tools/sigbuild" --no-compress -o "$base.plain.sig" "$archive"
    run "$base.resolved" "$tools/sigbuild" --resolve "$base.collisions.txt" -o "$base.resolved.sig" "$archive"
    run "$base.dump" "$tools/dravik" "$base.sig" "$base.tree.txt"
    sig_files+=("$base.sig")
    signature_flags+=(--signature "$base.sig")
    library_flags+=(--library "$library")
  done

  for source in "${programs[@]}"; do
    program="${source%.*}"
    case "$source" in
      *.c) compiler="$triple-gcc" standard=-std=c11 ;;
      *.cpp) compiler="$triple-g++" standard=-std=c++17 ;;
    esac
    for level in "${levels[@]}"; do
      image="$images/$arch-$program-$level"
      if [[ ! -f "$image.stripped.exe" ]]; then
        "$compiler" "$standard" "-$level" -static -o "$image.exe" \
          "$root/eval/programs/$source" -lz "-Wl,-Map,$image.map"
        "$triple-strip" -o "$image.stripped.exe" "$image.exe"
      fi
      base="$out/$arch/$program-$level"
      run "$base.truth" "$tools/sigeval" truth "$image.exe" "$image.map"
      run "$base.starts" "$tools/sigeval" starts "$image.exe" "$image.map"
      for mode in strict plugin; do
        for format in text json csv; do
          flag=(); [[ $format != text ]] && flag=(--"$format")
          run "$base.$mode.$format" "$tools/sigscan" "${flag[@]}" --mode "$mode" "$image.stripped.exe" "${sig_files[@]}"
        done
        run "$base.$mode.demangled" "$tools/sigscan" --demangle --mode "$mode" "$image.stripped.exe" "${sig_files[@]}"
      done
      run "$base.every-start" "$tools/sigscan" --json --mode strict --starts "$base.starts.out" \
        "$image.stripped.exe" "${sig_files[@]}"
      run "$base.every-offset" "$tools/sigscan" --every-offset "$image.stripped.exe" "${sig_files[@]}"
      run "$base.list-starts" "$tools/sigscan" --list-starts "$base.list-starts.txt" "$image.stripped.exe" "${sig_files[@]}"
      run "$base.symbols" "$tools/sigscan" --symbols "$base.named.exe" "$image.stripped.exe" "${sig_files[@]}"
      # objcopy stamps the copy with the time: its symbol table is compared.
      (cd "$out/$arch" && "$triple-objdump" -t "$program-$level.named.exe") >"$base.named.symbols" 2>&1 || true
      rm -f "$base.named.exe"
      run "$base.score" "$tools/sigeval" score --program "$program" --arch "$arch" --opt "$level" \
        --min-length "$min_length" "${library_flags[@]}" "${signature_flags[@]}" \
        --every-start "$base.every-start.out" \
        "$image.exe" "$image.map" "strict=$base.strict.json.out" "plugin=$base.plugin.json.out" \
        "strict+starts=$base.every-start.out"
    done
  done
done

mkdir -p "$out/report"
printf 'sigbuild\ti686\t1.000\nsigbuild\tx86_64\t2.000\n' >"$out/report/timings.tsv"
run "$out/report/summary" "$tools/sigeval" report --timings "$out/report/timings.tsv" \
  --json "$out/report/summary.json" --plot-data "$out/report/plot.dat" \
  --require strict 99.9 90 "$out"/*/*.score.out
# The times sigscan measures are the figures that differ from run to run.
find "$out" -name '*.out' -exec sed -i -E 's/"seconds": [0-9.e+-]+/"seconds": TIME/g' {} +
find "$out" -name '*.err' -exec sed -i -E 's/, [0-9]+\.[0-9]+ s$/, TIME s/' {} +
echo "identical-outputs.sh: outputs in $out" >&2
