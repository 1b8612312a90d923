#!/usr/bin/env bash
# The unpacked ZIP of the plug-in bundle holds exactly the bundle's files in
# one folder; its texts have Windows line ends and the sample settings file
# has the plug-in's section and both keys.
# Usage: plugin_zip_contents_test.sh <unpacked folder> <bundle folder name>
set -euo pipefail
source "$(dirname "$0")/checks.sh"
unpacked=$1 bundle=$2

printf "$bundle/%s\n" zav_sigs.dll dravik.exe zav_sigs.ini INSTALL.txt >"$unpacked/../expected.txt"
(cd "$unpacked" && find . -type f | sed 's|^\./||') >"$unpacked/../found.txt"
same_lines "the ZIP's files" "$unpacked/../expected.txt" "$unpacked/../found.txt"

for text in zav_sigs.ini INSTALL.txt; do
  lines=$(wc -l <"$unpacked/$bundle/$text")
  crlf=$(grep -c $'\r$' "$unpacked/$bundle/$text" || true)
  [[ "$lines" -gt 0 && "$lines" == "$crlf" ]] || fail "$text: $crlf of $lines lines end in CR LF"
done

ini=$(tr -d '\r' <"$unpacked/$bundle/zav_sigs.ini")
grep -qxF '[settings]' <<<"$ini" || fail "zav_sigs.ini has no section [settings]"
for key in ini_dravik_path ini_zav_signature_path; do
  grep -q "^$key=" <<<"$ini" || fail "zav_sigs.ini has no key $key"
done
