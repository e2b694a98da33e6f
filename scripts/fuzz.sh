#!/usr/bin/env bash
# Runs each libFuzzer target of build-fuzz/ (configured and built by scripts/test.sh) for a set
# time, two at a time, from its seed corpus, the inputs that once crashed it and what earlier
# runs found (build-fuzz/corpus/). A crash is kept as build-fuzz/artifacts/TARGET-crash-...;
# copy it into tests/fuzz/crashes/TARGET/ once fixed, so that every test run replays it.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      (default 30 s, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
# Every target the build made, so that a new one needs no line here.
if [[ ${#targets[@]} -eq 0 ]]; then
  for program in build-fuzz/tests/fuzz/fuzz_*; do targets+=("${program##*/fuzz_}"); done
fi
mkdir -p build-fuzz/artifacts build-fuzz/logs

run_one() {
  local target=$1 seconds=$2
  local dict=()
  [[ -f tests/fuzz/$target.dict ]] && dict=(-dict="tests/fuzz/$target.dict")
  # FreeType's glyphs cost memory bounded by the cell, whatever a font declares: held to less.
  local rss=2048
  [[ $target == freetype ]] && rss=1024
  mkdir -p "build-fuzz/corpus/$target"
  if build-fuzz/tests/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb="$rss" -print_final_stats=1 "${dict[@]}" \
      -artifact_prefix="build-fuzz/artifacts/$target-" \
      "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" "tests/fuzz/crashes/$target" \
      >"build-fuzz/logs/$target.log" 2>&1; then
    echo "fuzz $target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
      "build-fuzz/logs/$target.log" | grep -o '[0-9]*$') runs in ${seconds} s, no crash"
  else
    echo "fuzz $target FAILED: see build-fuzz/logs/$target.log"
    tail -n 40 "build-fuzz/logs/$target.log"
    return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P 2 -I {} bash -c 'run_one "$1" "$2"' _ {} "$seconds"
