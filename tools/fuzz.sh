#!/usr/bin/env bash
# Builds the loaders' fuzzers into ./build-fuzz (clang, libFuzzer, address and
# undefined sanitizers) and runs each for the given seconds (default 30).
#   tools/fuzz.sh [seconds] [harness...]
# Corpora grow in build-fuzz/fuzz/corpus/<harness>; a finding is saved as
# build-fuzz/fuzz/findings/<harness>-crash-… and makes the script fail.
# Replay one: build-fuzz/fuzz/fuzz_<harness> <file>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
harnesses=("$@")
((${#harnesses[@]})) || harnesses=(core_file screen_settings anti_mis_press text_import xlsx_reader)

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [[ ! -f build-fuzz/build.ninja ]]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DLOTIX_FUZZ=ON -DLOTIX_BENCH=OFF
fi
cmake --build build-fuzz --target fuzzers

out=build-fuzz/fuzz
rm -rf "$out/seeds"
"$out/fuzz_seeds" "$out/seeds"
mkdir -p "$out/seeds/text_import" "$out/findings"
cp fuzz/seeds/text_import/* "$out/seeds/text_import/"
cp tests/files/xlsx/*.xlsx "$out/seeds/xlsx_reader/"  # LibreOffice and openpyxl workbooks

# The core data file is 220 KB even when empty; the others are small.
declare -A max_len=([core_file]=400000 [screen_settings]=4096 [anti_mis_press]=256 [text_import]=8192 [xlsx_reader]=65536)

export QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
failed=()
for h in "${harnesses[@]}"; do
  mkdir -p "$out/corpus/$h"
  echo "== fuzz_$h: ${seconds} s"
  if ! "$out/fuzz_$h" -max_total_time="$seconds" -max_len="${max_len[$h]:-4096}" -timeout=10 \
      -rss_limit_mb=4096 -len_control=0 -reload=0 -print_final_stats=1 -artifact_prefix="$out/findings/$h-" \
      -dict="fuzz/dicts/$h.dict" "$out/corpus/$h" "$out/seeds/$h" 2>"$out/$h.log"; then
    failed+=("$h")
  fi
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|average_exec_per_sec)' \
    "$out/$h.log" || true
  if [[ " ${failed[*]} " == *" $h "* ]]; then
    tail -n 60 "$out/$h.log"
  fi
done
if ((${#failed[@]})); then
  echo "Fuzzing found faults in: ${failed[*]} (logs: $out/<harness>.log, inputs: $out/findings/)"
  exit 1
fi
