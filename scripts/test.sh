#!/usr/bin/env bash
# Builds and runs every test: a normal tree and an AddressSanitizer + UBSan tree,
# each under Xvfb so the GUI tests get a real X display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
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
