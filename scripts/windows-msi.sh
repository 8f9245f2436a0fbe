#!/usr/bin/env bash
# windows-msi.sh FOLDER ICON VERSION OUT.msi: the Windows installer of the
# programs in FOLDER (tavrin.exe, tavrin-cli.exe, README.txt) with the icon
# ICON, as version VERSION, built by wixl from packaging/tavrin.wxs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wxs="$root/packaging/tavrin.wxs"
folder=$(realpath "$1")
icon=$(realpath "$2")
version=$3
out=$(realpath "$4")
# wixl takes the files' paths relative to the folder it runs in.
cd "$folder"
wixl --arch x64 --define Version="$version" --define Programs=. \
  --define Icon="$(realpath --relative-to=. "$icon")" --output "$out" "$wxs"

# wixl writes a package without a code page, drops every text outside ASCII
# and names English in its summary, whatever tavrin.wxs says: msibuild gives
# it the code page and language of tavrin.wxs and its Russian downgrade message.
wxs_attribute() { sed -n "s/.* $1=\"\\([^\"]*\\)\".*/\\1/p" "$wxs" | head -n 1; }
language=$(wxs_attribute Language)
printf '\r\n\r\n%s\t_ForceCodepage\r\n' "$(wxs_attribute Codepage)" >"$out.codepage.idt"
msibuild "$out" -i "$out.codepage.idt"
rm "$out.codepage.idt"
msibuild "$out" -q "UPDATE \`LaunchCondition\` SET \`Description\` = '$(wxs_attribute DowngradeErrorMessage)'
  WHERE \`Condition\` = 'NOT WIX_DOWNGRADE_DETECTED'"
msibuild "$out" -s "Tavrin $version" Tavrin "x64;$language"
