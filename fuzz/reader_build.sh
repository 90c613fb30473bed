#!/bin/sh
# Builds the response-parser and read-thread fuzz targets with clang's libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer into $1 (default /work/main/build-parsers-fuzz)
# and runs each for $2 seconds (default 60; 0 builds only). Not part of the test run.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/build-parsers-fuzz}
SECS=${2:-60}
mkdir -p "$OUT"
FLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$ROOT"
PARSE_SRCS="$ROOT/dal/parse_*.cpp $ROOT/dal/codec_*.cpp $ROOT/dal/dal_charset.cpp $ROOT/dal/operator_names.cpp $ROOT/dal/fmt_*.cpp"
clang++ $FLAGS "$ROOT/fuzz/parse_lines.cpp" $PARSE_SRCS -o "$OUT/fuzz_parse_lines"
DAL_SRCS=$(ls "$ROOT"/dal/*.cpp)
PLATFORM_SRCS="$ROOT/platform/trace.cpp $ROOT/platform/clock.cpp $ROOT/platform/sync.cpp $ROOT/platform/device.cpp \
  $ROOT/platform/device_map.cpp $ROOT/platform/device_fd.cpp $ROOT/platform/device_tty.cpp $ROOT/platform/folders.cpp \
  $ROOT/platform/profile.cpp $ROOT/platform/path.cpp $ROOT/platform/case_fold.cpp $ROOT/platform/text_file.cpp $ROOT/platform/atomic_file.cpp"
clang++ $FLAGS -pthread "$ROOT/fuzz/reader_stream.cpp" $DAL_SRCS $PLATFORM_SRCS "$ROOT/common/debug_trace.cpp" \
  -o "$OUT/fuzz_reader_stream"
[ "$SECS" = 0 ] && exit 0
for t in parse_lines reader_stream; do
  mkdir -p "$OUT/corpus_$t"
  echo "== fuzz_$t: $SECS s"
  "$OUT/fuzz_$t" -max_total_time="$SECS" -max_len=2048 -timeout=60 "$OUT/corpus_$t" 2>&1 | tail -3
done
