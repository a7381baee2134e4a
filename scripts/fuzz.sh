#!/usr/bin/env bash
# Fuzzes every reader of outside input (the targets of tests/fuzz) with
# libFuzzer, ASan and UBSan: builds the preset `fuzz` (clang) and runs each
# target in turn for SECONDS, one after the other.
#
#   bash scripts/fuzz.sh [SECONDS]      (default 60)
#
#   KORVANE_FUZZ_SEED     libFuzzer's -seed (default: none, a new one each run)
#   KORVANE_FUZZ_TIMEOUT  seconds one input may take before it counts as a
#                         hang (default 10)
#
# Each target keeps what it finds in build/fuzz/corpus/<target>, which later
# runs start from; the seeds the build assembles (build/fuzz/seeds/<target>)
# are read from a second folder that libFuzzer never writes. A crash, a
# sanitizer error, a failed property or a hang stops that target: its input
# is saved as build/fuzz/artifacts/<target>-crash-... (or -timeout-, -leak-)
# and printed in hex, since a CI clone is thrown away. Prints a table of the
# executions and a closing line; exits non-zero when any target failed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-60}
case "$seconds" in '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;; esac
timeout=${KORVANE_FUZZ_TIMEOUT:-10}
bash scripts/bootstrap.sh

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=$root/build/fuzz
mkdir -p "$build/corpus" "$build/artifacts" "$build/logs"
shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets under $build/fuzz" >&2
  exit 1
fi

passed=0
failed=0
table=()
for binary in "${targets[@]}"; do
  name=${binary##*/fuzz_}
  corpus=$build/corpus/$name
  seeds=$build/seeds/$name
  log=$build/logs/$name.log
  mkdir -p "$corpus" "$seeds"
  args=("$corpus" "$seeds" -max_total_time="$seconds" -timeout="$timeout"
        -artifact_prefix="$build/artifacts/$name-" -print_final_stats=1)
  [ -n "${KORVANE_FUZZ_SEED:-}" ] && args+=(-seed="$KORVANE_FUZZ_SEED")
  echo "== fuzz_$name: ${seconds} s from $(find "$seeds" -type f | wc -l) seeds and $(find "$corpus" -type f | wc -l) inputs found before"
  rm -f "$build/artifacts/$name-"*
  status=0
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
    "$binary" "${args[@]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    table+=("$(printf '%-28s %12s %10s  %s' "fuzz_$name" "${runs:-?}" "${rate:-?}" ok)")
  else
    failed=$((failed + 1))
    table+=("$(printf '%-28s %12s %10s  %s' "fuzz_$name" "${runs:-?}" "${rate:-?}" "FAILED (exit $status)")")
    echo "fuzz_$name failed (exit $status); the end of its log ($log):"
    tail -n 60 "$log"
    for input in "$build/artifacts/$name-"*; do
      echo "-- input $input ($(stat -c %s "$input") bytes), in hex:"
      od -A x -t x1z -v "$input"
    done
  fi
done

printf '\n%-28s %12s %10s  %s\n' target executions 'per second' result
printf '%s\n' "${table[@]}"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
