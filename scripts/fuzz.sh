#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and gives each a short bounded run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANDREL_FUZZ=ON -DVANDREL_TESTS=OFF -DVANDREL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)"
# Any report of either sanitizer fails the target.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
passed=0; failed=0
for f in build-fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  if "$f" -runs=20000 -max_total_time=30 >"$f.log" 2>&1; then
    passed=$((passed+1))
  else
    failed=$((failed+1)); echo "fuzz target $f failed:"; tail -40 "$f.log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
