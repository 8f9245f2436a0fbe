#!/usr/bin/env bash
# run-with-simulator.sh BIN_DIR [args...]: starts the simulated device as COM1
# (BIN_DIR/ports/COM1, keeping its configuration in simulated-device.bin beside
# it), runs the Tavrin window, and stops the device when the window closes.
# When ports/COM1 already leads to a device, that device is used instead.
set -euo pipefail
bin=$(cd "${1:?usage: run-with-simulator.sh BIN_DIR [args...]}" && pwd)
shift

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Tavrin is a window program and there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it from a desktop session, or under a virtual display: xvfb-run scripts/tavrin run" >&2
  exit 1
fi

link="$bin/ports/COM1"
mkdir -p "$bin/ports"
if [ -e "$link" ]; then
  echo "COM1 leads to $(readlink -f "$link"); using that device, no simulator started."
  exec "$bin/tavrin" "$@"
fi

"$bin/vorsa-sim" --link "$link" &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || true; wait "$simulator" 2>/dev/null || true' EXIT

for _ in $(seq 50); do
  [ -e "$link" ] && break
  kill -0 "$simulator" 2>/dev/null || { echo "The simulated device did not start." >&2; exit 1; }
  sleep 0.1
done
[ -e "$link" ] || { echo "The simulated device did not link $link in time." >&2; exit 1; }
echo "Simulated device on COM1 ($(readlink -f "$link")); its configuration is kept in $bin/simulated-device.bin."
"$bin/tavrin" "$@"
