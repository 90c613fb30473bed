#!/usr/bin/env bash
# Installs what the build needs, builds the manager, and starts it (qorwwmgr). By default
# the manager runs on the simulated card and WLAN adapter built into it (no devices.ini in
# build/release), or on the card that a devices.ini written there by a person maps.
# With --rv40sim it runs on rv40sim's ptys instead: the script starts rv40sim, maps the
# card's interfaces there for the run and removes that map at the end. Other arguments go
# to qorwwmgr (e.g. /demo).
set -euo pipefail
cd "$(dirname "$0")/.."

use_rv40sim=0
args=()
for a in "$@"; do
  if [ "$a" = "--rv40sim" ]; then use_rv40sim=1; else args+=("$a"); fi
done

./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
targets=(qorwwmgr qorww_RC)
[ "$use_rv40sim" = 1 ] && targets+=(rv40sim)
cmake --build build/release -j"${JOBS:-4}" --target "${targets[@]}"

root=build/release              # QORWW_ROOT of the programs in build/release/bin
bin="$root/bin"
map="$root/devices.ini"
marker="; written by scripts/run-manager.sh for rv40sim; removed when the run ends"

if [ "$use_rv40sim" = 0 ]; then
  if [ -e "$map" ]; then
    echo "run-manager: $map maps the card's interfaces; the manager uses that map" >&2
  fi
  # In the background and waited for, so that a signal to the script ends the manager.
  mgr=
  trap '[ -n "$mgr" ] && kill "$mgr" 2> /dev/null; exit 130' INT TERM HUP
  "$bin/qorwwmgr" "${args[@]}" &
  mgr=$!
  wait "$mgr"
  exit
fi

# A map that a person wrote (for a real card) stays as it is.
if [ -e "$map" ] && [ "$(head -n 1 "$map")" != "$marker" ]; then
  echo "run-manager: $map is not one this script wrote; move it away to run on rv40sim" >&2
  exit 1
fi

run=$(mktemp -d "${TMPDIR:-/tmp}/qorww-run.XXXXXX")
links="$run/links"

# The card's interfaces are the ptys that rv40sim serves, reached through its links.
cat > "$map" <<INI
$marker
[Devices]
qorww_CTRL0=$links/qorww_CTRL0
qorww_LOG0=$links/qorww_LOG0
qorww_PASSTHRU0=$links/qorww_PASSTHRU0
INI

# rv40sim reads commands on its standard input; the script holds it open until the end.
mkfifo "$run/sim.in"
"$bin/rv40sim" --links "$links" < "$run/sim.in" > "$run/rv40sim.log" 2>&1 &
sim=$!
exec 3> "$run/sim.in"
mgr=
cleanup() {
  [ -n "$mgr" ] && kill "$mgr" 2> /dev/null || true
  exec 3>&-
  kill "$sim" 2> /dev/null || true
  wait "$sim" 2> /dev/null || true
  # Only the map this run wrote.
  if [ -e "$map" ] && [ "$(head -n 1 "$map")" = "$marker" ]; then rm -f "$map"; fi
  rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
for _ in $(seq 50); do
  [ -e "$links/qorww_CTRL0" ] && break
  sleep 0.1
done

# In the background and waited for, so that a signal to the script runs the clean-up.
"$bin/qorwwmgr" "${args[@]}" &
mgr=$!
wait "$mgr"
