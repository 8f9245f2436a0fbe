#!/usr/bin/env bash
# installed-cli.sh BUILD_DIR WITH_WINDOW: installs the build into a temporary
# root as the package does (prefix /usr), checks that every file of the package
# is there, and runs the installed tavrin-cli: its --help, then a read and a
# compare against the installed vorsa-sim.
set -euo pipefail
build=$1
with_window=$2
root=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
bin=$root/usr/bin
expected=(usr/bin/tavrin-cli usr/bin/vorsa-sim usr/share/man/man1/tavrin-cli.1.gz)
if [ "$with_window" = 1 ]; then
  expected+=(usr/bin/tavrin usr/share/applications/tavrin.desktop)
  for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/tavrin.png")
  done
fi
for file in "${expected[@]}"; do
  [ -s "$root/$file" ] || fail "$file not installed"
done
zcat "$root/usr/share/man/man1/tavrin-cli.1.gz" | grep -q 'tavrin\\-cli read' || fail "the manual page lacks the commands"

"$bin/tavrin-cli" --help | grep -q '^usage: tavrin-cli COMMAND' || fail "tavrin-cli --help"

"$bin/vorsa-sim" --link "$root/COM1" --image "$root/device.bin" --unpaced >/dev/null &
sim_pid=$!
for _ in $(seq 100); do [ -L "$root/COM1" ] && break; sleep 0.05; done
[ -L "$root/COM1" ] || fail "vorsa-sim made no link"

"$bin/tavrin-cli" read --port "$root/COM1" "$root/read.bin" || fail "read"
[ "$(stat -c %s "$root/read.bin")" = 128 ] || fail "read.bin is not 128 bytes"
[ "$("$bin/tavrin-cli" compare --port "$root/COM1" "$root/read.bin")" = "Данные совпадают" ] || fail "compare"
echo "installed tavrin-cli read and compared the simulated device"
