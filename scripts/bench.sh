#!/usr/bin/env bash
# Runs every benchmark of the native release build and prints its ratios
# against the baseline measured in the same run:
#   sigfile_bench           dravik's load and dump / inflating and writing as much
#   treematch_bench         MatchAt / the plain walk; LoadTreeText / reading and counting lines
#   ms_demangle_throughput  zav-cxxfilt / llvm-undname-14 on real Microsoft names
#   sigbuild_bench          sigbuild on x86-64 libstdc++.a / reading it with LLVM and deflating its body
#   sigscan_bench           sigscan on a large static x86-64 program / decoding its code once
#   sigscan_batch_bench     sigscan on wine's PE files: -j 1 / -j 2, one process per image / -j 1
#                           (wall time: run it when the machine is otherwise idle)
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release --target sigfile_bench treematch_bench zav-cxxfilt sigbuild_bench
build/release/bin/sigfile_bench
build/release/bin/treematch_bench
build/release/bin/sigbuild_bench
cmake --build --preset release --target ms_demangle_throughput
# The large program and its libraries' signature files take minutes to make
# the first time; they are not part of the default build.
cmake --build --preset release --target sigscan_bench sigscan_bench_inputs
build/release/bin/sigscan_bench
cmake --build --preset release --target sigscan_batch_bench sigscan_batch_bench_inputs
build/release/bin/sigscan_batch_bench
