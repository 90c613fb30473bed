#!/bin/sh
# Builds the connection-file import fuzz target with clang's libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer into $1 (default /work/main/build-connection-fuzz) and runs it
# for $2 seconds (default 60; 0 builds only), starting from a small exported file. Not part
# of the test run.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/build-connection-fuzz}
SECS=${2:-60}
mkdir -p "$OUT"
FLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$ROOT -pthread"
PLATFORM_SRCS=$(find "$ROOT/platform" -name '*.cpp' | sort)
COMMON_SRCS=$(ls "$ROOT"/common/*.cpp)
DAL_SRCS=$(ls "$ROOT"/dal/*.cpp)
DUN_SRCS=$(find "$ROOT/dun" -name '*.cpp' | sort)
LIBS="-lsqlite3 -ldl"
clang++ $FLAGS "$ROOT/fuzz/connection_import.cpp" $DUN_SRCS $DAL_SRCS $COMMON_SRCS $PLATFORM_SRCS $LIBS \
  -o "$OUT/fuzz_connection_import"
[ "$SECS" = 0 ] && exit 0
CORPUS="$OUT/corpus_connection_import"
mkdir -p "$CORPUS"
# Seed: the header, a count of 1 and one GPRS record named "Seed".
if [ ! -f "$CORPUS/seed" ]; then
  { printf '<RV40 Connection File 1.0>\r\n\001\000\000\000Seed'; head -c 808 /dev/zero; } > "$CORPUS/seed"
fi
echo "== fuzz_connection_import: $SECS s"
"$OUT/fuzz_connection_import" -max_total_time="$SECS" -max_len=4096 -timeout=60 "$CORPUS" 2>&1 | tail -3
