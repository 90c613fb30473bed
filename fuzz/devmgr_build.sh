#!/bin/sh
# Builds the driver installation manager's script-reader fuzz target with clang's
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer into $1 (default
# <checkout>/build-devmgr-fuzz) and runs it for $2 seconds (default 60; 0 builds only).
# Not part of the test run.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/build-devmgr-fuzz}
SECS=${2:-60}
mkdir -p "$OUT"
FLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$ROOT -pthread"
PLATFORM_SRCS=$(find "$ROOT/platform" -name '*.cpp' | sort)
INSTALL_SRCS=$(ls "$ROOT"/install/*.cpp)
DEVMGR_SRCS=$(ls "$ROOT"/install/DevMgr/*.cpp | grep -v '/main\.cpp$')
LIBS="-lsqlite3 -ldl"
clang++ $FLAGS "$ROOT/fuzz/devmgr_script.cpp" $DEVMGR_SRCS $INSTALL_SRCS $PLATFORM_SRCS $LIBS -o "$OUT/fuzz_devmgr_script"
[ "$SECS" = 0 ] && exit 0
mkdir -p "$OUT/corpus_devmgr_script"
echo "== fuzz_devmgr_script: $SECS s"
"$OUT/fuzz_devmgr_script" -max_total_time="$SECS" -max_len=8192 -timeout=60 "$OUT/corpus_devmgr_script" 2>&1 | tail -3
