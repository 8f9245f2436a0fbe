#!/usr/bin/env bash
# windows-msi.sh FOLDER ICON VERSION OUT.msi: the Windows installer of the
# programs in FOLDER (tavrin.exe, tavrin-cli.exe, README.txt) with the icon
# ICON, as version VERSION, built by wixl from packaging/tavrin.wxs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$(realpath "$1")
icon=$(realpath "$2")
version=$3
out=$(realpath "$4")
# wixl takes the files' paths relative to the folder it runs in.
cd "$folder"
wixl --arch x64 --define Version="$version" --define Programs=. \
  --define Icon="$(realpath --relative-to=. "$icon")" --output "$out" "$root/packaging/tavrin.wxs"
