#!/usr/bin/env bash
# wine-installer-test.sh PREFIX FOLDER ICON VERSION MSI: the Windows installer
# MSI (the programs of FOLDER as version VERSION) under Wine in the Wine prefix
# PREFIX, silent as an administrator deploys it: an older version installed
# first is replaced in place, and so is another build of the same version; the
# uninstall entry names the install folder, an older version is refused over
# it, the Start menu entry does not start the window in Program Files, the
# installed tavrin-cli.exe runs, and a silent uninstall removes the programs,
# the Start menu entry and the uninstall entry but leaves the user's settings
# in %APPDATA%\Tavrin.
set -euo pipefail
prefix=$1
folder=$(cd "$2" && pwd)
icon=$3
version=$4
msi=$(realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
wine() { "$here/wine-run.sh" "$prefix" "$@"; }
windows_path() { echo "Z:${1//\//\\}"; }

programs="$prefix/drive_c/Program Files/Tavrin"
settings_dir="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Tavrin"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# Wine puts the Start menu entries of every user in the user's own folder.
start_menu_entries() {
  find "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
    "$prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" \
    -iname 'Tavrin.lnk' 2>/dev/null
}
# Every uninstall entry named Tavrin, one a line: its product code and version.
installed() {
  wine reg query "$uninstall_key" /s | tr -d '\r' | awk '
    /^HKEY/ { code = $0; sub(/.*\\/, "", code); name = ""; version = "" }
    $1 == "DisplayName" { name = $3 }
    $1 == "DisplayVersion" { version = $3 }
    name == "Tavrin" && version != "" { print code, version; name = "" }'
}
installed_versions() { installed | cut -d' ' -f2; }

# What an earlier run left installed would hide what this one installs.
installed | while read -r code _; do wine msiexec /x "$code" /qn || true; done
[ -z "$(installed)" ] || fail "Tavrin cannot be uninstalled before the test"

# An older version, with a README of its own, that the real one must replace.
mkdir "$work/older"
cp "$folder/tavrin.exe" "$folder/tavrin-cli.exe" "$work/older/"
echo "older" >"$work/older/README.txt"
"$here/windows-msi.sh" "$work/older" "$icon" 0.99 "$work/older.msi"
wine msiexec /i "$(windows_path "$work/older.msi")" /qn || fail "the older version did not install"
[ "$(installed_versions)" = 0.99 ] || fail "the older version has no uninstall entry 0.99"

# Another build of this version (each build has a product code of its own),
# which the real one must replace as it replaces 0.99.
mkdir "$work/rebuild"
cp "$folder/tavrin.exe" "$folder/tavrin-cli.exe" "$work/rebuild/"
echo "another build" >"$work/rebuild/README.txt"
"$here/windows-msi.sh" "$work/rebuild" "$icon" "$version" "$work/rebuild.msi"
wine msiexec /i "$(windows_path "$work/rebuild.msi")" /qn || fail "the other build did not install"
[ "$(installed_versions)" = "$version" ] ||
  fail "after installing over 0.99 the uninstall entries are: $(installed_versions | tr '\n' ' ')"
rebuild_code=$(installed | cut -d' ' -f1)

wine msiexec /i "$(windows_path "$msi")" /qn || fail "silent install"
[ "$(installed | wc -l)" = 1 ] && [ "$(installed_versions)" = "$version" ] ||
  fail "after installing over another build of $version the uninstall entries are: $(installed | tr '\n' ' ')"
[ "$(installed | cut -d' ' -f1)" != "$rebuild_code" ] || fail "the other build of $version is still installed"
code=$(installed | cut -d' ' -f1)
wine reg query "$uninstall_key\\$code" /v InstallLocation | tr -d '\r' |
  grep -qi 'InstallLocation.*C:\\Program Files\\Tavrin' || fail "the uninstall entry names no install location"

# An older version over it is refused, and the installed one stays.
if wine msiexec /i "$(windows_path "$work/older.msi")" /qn; then fail "0.99 installed over $version"; fi
[ "$(installed_versions)" = "$version" ] || fail "after refusing 0.99 the uninstall entries are: $(installed_versions | tr '\n' ' ')"
for file in tavrin.exe tavrin-cli.exe README.txt; do
  cmp -s "$folder/$file" "$programs/$file" || fail "Program Files\\Tavrin\\$file is not the new version's"
done
entry=$(start_menu_entries)
[ -n "$entry" ] || fail "no Tavrin in the Start menu"
# The shortcut leads to the installed window, which does not start in Program
# Files: Windows starts it in %USERPROFILE%, which it expands for each user;
# Wine's msiexec writes no working folder that is no folder of the package.
grep -aq 'tavrin.exe' "$entry" || fail "the Start menu entry does not lead to tavrin.exe"
if strings -el "$entry" | grep -qix 'C:\\Program Files\\Tavrin\\\?'; then
  fail "the Start menu entry starts the window in Program Files"
fi

wine "C:\\Program Files\\Tavrin\\tavrin-cli.exe" --help | grep -q '^usage: tavrin-cli COMMAND' ||
  fail "the installed tavrin-cli.exe does not run"

mkdir -p "$settings_dir"
printf '[Programm Settings]\r\nPort Name=COM7\r\n' >"$settings_dir/settings.ini"
wine msiexec /x "$(windows_path "$msi")" /qn || fail "silent uninstall"
[ ! -e "$programs/tavrin.exe" ] && [ ! -e "$programs/tavrin-cli.exe" ] || fail "the programs are still installed"
[ -z "$(start_menu_entries)" ] || fail "Tavrin is still in the Start menu"
[ -z "$(installed_versions)" ] || fail "the uninstall entry is still there"
grep -q 'Port Name=COM7' "$settings_dir/settings.ini" || fail "the uninstall removed the user's settings"
rm -rf "$settings_dir"
echo "The installer under Wine: installed over 0.99 and over another build as $version, 0.99 refused over it," \
  "tavrin-cli.exe ran, uninstalled, settings kept."
