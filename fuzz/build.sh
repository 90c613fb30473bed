#!/bin/sh
# Builds the codec and formatter fuzz targets with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, into $1 (default /work/main/build-codec-fuzz), and runs each
# for $2 seconds (default 60; 0 builds only). Not part of the test run.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/build-codec-fuzz}
SECS=${2:-60}
mkdir -p "$OUT"
SRCS="$ROOT/dal/codec_*.cpp $ROOT/dal/dal_charset.cpp $ROOT/dal/operator_names.cpp $ROOT/dal/fmt_*.cpp"
FLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$ROOT"
for t in deliver status_report cell_broadcast text split_submit formatters; do
  clang++ $FLAGS "$ROOT/fuzz/fuzz_$t.cpp" $SRCS -o "$OUT/fuzz_$t"
done
[ "$SECS" = 0 ] && exit 0
for t in deliver status_report cell_broadcast text split_submit formatters; do
  mkdir -p "$OUT/corpus_$t"
  echo "== fuzz_$t: $SECS s"
  "$OUT/fuzz_$t" -max_total_time="$SECS" -max_len=4096 "$OUT/corpus_$t" 2>&1 | tail -3
done
