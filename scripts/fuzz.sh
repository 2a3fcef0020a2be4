#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh           the targets share one budget of FUZZ_BUDGET seconds
#                             of run time in all (default 240), as many at once
#                             as there are cores: what the test command runs
#   scripts/fuzz.sh --long    by hand: each target runs FUZZ_SECONDS (default 600)
# A target with a seed folder fuzz/corpus/<name>/ (or seeds the build makes,
# build-fuzz/fuzz/seeds/<name>/) starts from a copy of it.
# Any report of either sanitizer fails the target.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mode=${1:-short}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DVANDREL_FUZZ=ON -DVANDREL_TESTS=OFF -DVANDREL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

targets=()
for f in build-fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] && [ -f "$f" ] && targets+=("$f")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets built"; exit 1; }
if [ "$mode" = "--long" ]; then
  seconds=${FUZZ_SECONDS:-600}
else
  seconds=$(( ${FUZZ_BUDGET:-240} / ${#targets[@]} ))
  [ "$seconds" -ge 2 ] || seconds=2
fi

# One run: the target's name, its time; its output goes to <target>.log. Each
# target has a temporary directory of its own, which must be empty at the end.
run_one() {
  local f=$1 seconds=$2 name corpus tmp
  name=$(basename "$f"); name=${name#fuzz_}
  corpus="build-fuzz/corpus/$name"
  tmp="$PWD/build-fuzz/tmp/$name"
  rm -rf "$corpus" "$tmp"; mkdir -p "$corpus" "$tmp"
  if [ -d "fuzz/corpus/$name" ]; then cp -R "fuzz/corpus/$name/." "$corpus/"; fi
  if [ -d "build-fuzz/fuzz/seeds/$name" ]; then cp -R "build-fuzz/fuzz/seeds/$name/." "$corpus/"; fi
  if ! TMPDIR="$tmp" "$f" -max_total_time="$seconds" "$corpus" >"$f.log" 2>&1; then
    echo "FAIL $f"
  elif [ -n "$(ls -A "$tmp")" ]; then
    echo "left files in its temporary directory: $(ls -A "$tmp" | head -5 | tr '\n' ' ')" >>"$f.log"
    echo "FAIL $f"
  else
    echo "pass $f"
  fi
}
export -f run_one

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, $(nproc) at a time"
results=$(printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds")
passed=$(grep -c '^pass ' <<<"$results" || true)
failed=0
while read -r status f; do
  [ "$status" = "FAIL" ] || continue
  failed=$((failed+1)); echo "fuzz target $f failed:"; tail -40 "$f.log"
done <<<"$results"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
