#!/bin/sh
# Builds the BSSID-list fuzz target with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer into $1 (default /work/main/build-bssid-fuzz) and runs it for
# $2 seconds (default 60; 0 builds only), starting from a list of two records. Not part of
# the test run.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/build-bssid-fuzz}
SECS=${2:-60}
mkdir -p "$OUT"
FLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$ROOT"
clang++ $FLAGS "$ROOT/fuzz/bssid_list.cpp" "$ROOT/dun/wlan/bssid_list.cpp" -o "$OUT/fuzz_bssid_list"
[ "$SECS" = 0 ] && exit 0
CORPUS="$OUT/corpus_bssid_list"
mkdir -p "$CORPUS"
# Seed: a count of 2 and two 104-byte records (length 0x68) with the SSIDs "A" and "B".
if [ ! -f "$CORPUS/seed" ]; then
  {
    printf '\002\000\000\000'
    for ssid in A B; do
      printf '\150\000\000\000'; head -c 8 /dev/zero; printf '\001\000\000\000%s' "$ssid"; head -c 75 /dev/zero
      printf '\001\000\000\000'; head -c 8 /dev/zero
    done
  } > "$CORPUS/seed"
fi
echo "== fuzz_bssid_list: $SECS s"
"$OUT/fuzz_bssid_list" -max_total_time="$SECS" -max_len=16384 "$CORPUS" 2>&1 | tail -3
