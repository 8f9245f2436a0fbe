#!/usr/bin/env bash
# wine-ports.sh PREFIX FOLDER: makes Wine's COM1..COM4 in the Wine prefix
# PREFIX lead to FOLDER/COM1..COM4, links that tests point at simulated devices.
set -euo pipefail
prefix=$1
folder=$2
mkdir -p "$folder"
here=$(dirname "$0")
for n in 1 2 3 4; do
  "$here/wine-run.sh" "$prefix" reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d "$folder/COM$n" /f >/dev/null
done
# Wine makes its COM devices from that key when its server starts.
server=/usr/lib/wine/wineserver
[ -x "$server" ] || server=$(command -v wineserver)
WINEPREFIX=$prefix "$server" -k || true
WINEPREFIX=$prefix "$server" -w
