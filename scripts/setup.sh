#!/usr/bin/env bash
# Installs the Debian 12 packages that Tavrin builds, tests and runs with.
# Only what is missing is installed, so a second run is quick and quiet.
# setup.sh PACKAGE...: those packages as well (for commands that need more).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n
  libgl-dev fonts-dejavu-core xdg-utils
  help2man dpkg-dev
  g++-mingw-w64-x86-64-posix wine64 googletest locales
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The Windows tests run Wine as on a Russian Windows (code page 1251, the
# system's texts in Russian), which needs the Russian UTF-8 locale.
russian_locale_missing() { ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; }
if [ ${#missing[@]} -eq 0 ] && ! russian_locale_missing; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Tavrin needs these Debian packages: ${missing[*]} (and the locale ru_RU.UTF-8)" >&2
  echo "Run this script as root, or install sudo, then try again." >&2
  exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if russian_locale_missing; then
  echo "Generating the locale ru_RU.UTF-8"
  "${sudo[@]}" sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
fi
