#!/usr/bin/env bash
# The main job on the bundled sample: installs what the native build lacks,
# builds dravik and sigpack, packs the sample signature file from its text
# sources in samples/, and lets dravik print its header report and dump its
# tree, which is shown at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh native
build=build/demo
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZAV_BUILD_TESTS=OFF -DZAV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target dravik sigpack -j2 >/dev/null

"$build/bin/sigpack" samples/sample.report.txt samples/sample.tree.txt "$build/sample.sig"
echo "\$ dravik $build/sample.sig $build/sample-tree.txt"
"$build/bin/dravik" "$build/sample.sig" "$build/sample-tree.txt"
echo
echo "\$ cat $build/sample-tree.txt"
cat "$build/sample-tree.txt"
