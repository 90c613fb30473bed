#!/bin/sh
# Builds the configuration-reader fuzz targets (INI profile reader and writer, modems.ini
# loading, the devices.ini map) with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer into $1 (default /work/main/build-config-fuzz) and runs each for
# $2 seconds (default 60; 0 builds only). Not part of the test run.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/build-config-fuzz}
SECS=${2:-60}
mkdir -p "$OUT"
FLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$ROOT -pthread"
PLATFORM_SRCS=$(find "$ROOT/platform" -name '*.cpp' | sort)
COMMON_SRCS=$(ls "$ROOT"/common/*.cpp)
LIBS="-lsqlite3 -ldl"
clang++ $FLAGS "$ROOT/fuzz/profile_round_trip.cpp" $PLATFORM_SRCS $LIBS -o "$OUT/fuzz_profile_round_trip"
clang++ $FLAGS "$ROOT/fuzz/device_map.cpp" $PLATFORM_SRCS $LIBS -o "$OUT/fuzz_device_map"
clang++ $FLAGS "$ROOT/fuzz/modems_ini.cpp" $PLATFORM_SRCS $COMMON_SRCS $LIBS -o "$OUT/fuzz_modems_ini"
[ "$SECS" = 0 ] && exit 0
for t in profile_round_trip device_map modems_ini; do
  mkdir -p "$OUT/corpus_$t"
  echo "== fuzz_$t: $SECS s"
  "$OUT/fuzz_$t" -max_total_time="$SECS" -max_len=4096 -timeout=60 "$OUT/corpus_$t" 2>&1 | tail -3
done
