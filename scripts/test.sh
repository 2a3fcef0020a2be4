#!/usr/bin/env bash
# Builds and runs every test: a normal tree and an AddressSanitizer + UBSan tree,
# each under Xvfb so the GUI tests get a real X display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# What it is about to do, and about how long it takes, before the builds'
# own output: the script's own lines come only once both trees are built.
shopt -s nullglob
fuzz_sources=(fuzz/*.cpp)
shopt -u nullglob
fuzz_targets=${#fuzz_sources[@]}
if [ "$fuzz_targets" -gt 0 ]; then
  fuzz_each=$(( ${FUZZ_BUDGET:-240} / fuzz_targets )); [ "$fuzz_each" -ge 2 ] || fuzz_each=2
  fuzz_wall=$(( fuzz_each * ((fuzz_targets + $(nproc) - 1) / $(nproc)) ))
fi
echo "test.sh: installs missing packages; builds build/ (the client, tests and benchmarks) and"
echo "  build-asan/ (AddressSanitizer and UBSan) and runs the tests of both under Xvfb; then builds"
echo "  the ${fuzz_targets} fuzz targets in build-fuzz/ and runs each for ${fuzz_each:-0} s, $(nproc) at a time (about ${fuzz_wall:-0} s)."
echo "  From an empty compiler cache this takes about 35 minutes on a busy 8-core machine;"
echo "  ccache makes later builds much quicker."
bash scripts/deps.sh
bash scripts/build.sh build
# The sanitizer tree is built lighter (-O1, line tables only): its reports
# still name file and line.
bash scripts/build.sh build-asan -DVANDREL_SANITIZE=ON -DVANDREL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
# -noreset: the X server would otherwise reset each time its last client
# leaves, and a test connecting during the reset could not open the display.
for tree in build build-asan; do
  echo "=== tests in $tree ==="
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$tree" --output-on-failure -j "$(nproc)" || status=1
done
if [ -f fuzz/CMakeLists.txt ]; then
  echo "=== fuzz targets (short runs) ==="
  bash scripts/fuzz.sh || status=1
fi
exit $status
