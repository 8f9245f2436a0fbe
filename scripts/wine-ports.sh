#!/usr/bin/env bash
# wine-ports.sh PREFIX FOLDER [NUMBER...]: makes Wine's COM ports of those
# numbers (by default 1 to 4) in the Wine prefix PREFIX lead to FOLDER/COMn,
# links that tests point at simulated devices, and no other COM port exist.
set -euo pipefail
prefix=$1
folder=$2
shift 2
[ $# -gt 0 ] || set -- 1 2 3 4
mkdir -p "$folder"
here=$(dirname "$0")
"$here/wine-run.sh" "$prefix" reg delete 'HKLM\Software\Wine\Ports' /f >/dev/null 2>&1 || true
for n in "$@"; do
  "$here/wine-run.sh" "$prefix" reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d "$folder/COM$n" /f >/dev/null
done
# Wine makes its COM devices from that key when its server starts.
# shellcheck source=wine-programs.sh
. "$here/wine-programs.sh"
WINEPREFIX=$prefix "$wine_server" -k || true
WINEPREFIX=$prefix "$wine_server" -w
