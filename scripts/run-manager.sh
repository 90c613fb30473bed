#!/usr/bin/env bash
# Installs what the build needs, builds the manager and the simulated card, and starts the
# manager (qorwwmgr) on the simulated card. Arguments go to qorwwmgr (e.g. /demo). The
# simulated card runs while the manager does and ends with it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"${JOBS:-4}" --target qorwwmgr rv40sim qorww_RC

root=build/release              # QORWW_ROOT of the programs in build/release/bin
bin="$root/bin"
run=$(mktemp -d "${TMPDIR:-/tmp}/qorww-run.XXXXXX")
links="$run/links"

# The card's interfaces are the ptys that rv40sim serves, reached through its links.
cat > "$root/devices.ini" <<INI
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
  [ -n "$mgr" ] && kill "$mgr" 2> /dev/null
  exec 3>&-
  kill "$sim" 2> /dev/null || true
  wait "$sim" 2> /dev/null || true
  rm -f "$root/devices.ini"
  rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
for _ in $(seq 50); do
  [ -e "$links/qorww_CTRL0" ] && break
  sleep 0.1
done

# In the background and waited for, so that a signal to the script runs the clean-up.
"$bin/qorwwmgr" "$@" &
mgr=$!
wait "$mgr"
