#!/bin/sh
# Builds the CSV reader and phone-book loader fuzz target with clang's libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer into $1 (default build-phonebook-fuzz) and
# runs it for $2 seconds (default 60; 0 builds only). The number characters come from the
# shipped string table, compiled in as the program's own by the resource generator of a
# normal build ($3, default build/release/tools/qorww_resgen). Not part of the test run.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/build-phonebook-fuzz}
SECS=${2:-60}
RESGEN=${3:-$ROOT/build/release/tools/qorww_resgen}
mkdir -p "$OUT"
"$RESGEN" --program "$ROOT/ui/res/qorww_RC.txt" "$OUT/strings_res.cpp" "$OUT/strings_res.cpp.d"
FLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$ROOT -pthread"
PLATFORM_SRCS=$(find "$ROOT/platform" -name '*.cpp' | sort)
COMMON_SRCS=$(ls "$ROOT"/common/*.cpp)
DOC_SRCS="$ROOT/document/csv_reader.cpp $ROOT/document/phone_book.cpp $ROOT/document/phone_book_file.cpp"
clang++ $FLAGS "$ROOT/fuzz/phonebook_csv.cpp" $DOC_SRCS $COMMON_SRCS $PLATFORM_SRCS "$OUT/strings_res.cpp" \
  -lsqlite3 -ldl -o "$OUT/fuzz_phonebook_csv"
[ "$SECS" = 0 ] && exit 0
CORPUS="$OUT/corpus_phonebook_csv"
mkdir -p "$CORPUS"
[ -f "$CORPUS/seed" ] || printf 'Name,Phone\r\n"Smith, J","+49 (30) 123"\r\n"Balance","*100#"\r\n' > "$CORPUS/seed"
echo "== fuzz_phonebook_csv: $SECS s"
"$OUT/fuzz_phonebook_csv" -max_total_time="$SECS" -max_len=4096 -timeout=60 "$CORPUS" 2>&1 | tail -3
