#!/bin/sh
# Builds the mailbox fuzz target (loading a mailbox file, then writing and reading its
# messages again) with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer into $1 (default build-mailbox-fuzz in the checkout) and runs
# it for $2 seconds (default 60; 0 builds only). Not part of the test run.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/build-mailbox-fuzz}
SECS=${2:-60}
mkdir -p "$OUT"
FLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$ROOT -pthread"
# The mailbox code and the little it stands on.
SRCS="document/sms_folder.cpp document/sms_file_folder.cpp document/sms_mailbox_reader.cpp
  document/sms_mailbox_writer.cpp document/sms_message.cpp document/sms_message_time.cpp document/sms_date_text.cpp
  common/debug_trace.cpp platform/trace.cpp platform/clock.cpp platform/atomic_file.cpp platform/date_time_text.cpp"
(cd "$ROOT" && clang++ $FLAGS fuzz/mailbox.cpp $SRCS -o "$OUT/fuzz_mailbox")
[ "$SECS" = 0 ] && exit 0
mkdir -p "$OUT/corpus_mailbox"
cp "$ROOT"/tests/fixtures/mailbox/*.mbx "$OUT/corpus_mailbox/"
echo "== fuzz_mailbox: $SECS s"
"$OUT/fuzz_mailbox" -artifact_prefix="$OUT/" -max_total_time="$SECS" -max_len=8192 -timeout=60 "$OUT/corpus_mailbox" 2>&1 | tail -3
