#!/usr/bin/env bash
# Builds Qt for Windows once per machine, from Debian's own qt6-base source (the
# same version as the host Qt that builds the Linux window): static, release,
# only what the window needs. Prints the install folder on its last line.
# qt-windows.sh --if-built prints it only when it is built already, and
# otherwise nothing, with exit status 1: it never builds.
#
# The result lives outside the checkout, keyed by version, so clean clones and
# CI runs of the tests never rebuild it:
#   ${XDG_CACHE_HOME:-~/.cache}/tavrin/qt-<version>-win64
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/+.*//')
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tavrin"
prefix="$cache/qt-$version-win64"
work="$cache/qt-$version-win64-work"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
[ "${1:-}" != --if-built ] || exit 1

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get source needs a deb-src entry; Debian 12's images often have none.
have_deb_src() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! have_deb_src; then
  list=/etc/apt/sources.list.d/tavrin-deb-src.sources
  echo "No deb-src entry for apt: adding $list to fetch qt6-base's source" >&2
  as_root tee "$list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  as_root apt-get update -qq
fi

mkdir -p "$work"
source_dir=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$version*" | head -n 1)
if [ -z "$source_dir" ]; then
  echo "Fetching Debian's qt6-base $version source into $work" >&2
  (cd "$work" && apt-get source -qq "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)" >&2)
  source_dir=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$version*" | head -n 1)
fi

host_cmake_dir=$(dirname "$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6/Qt6Config.cmake$')")")

# Debian's source lacks the Wintab headers, so tablet events are off; the
# Windows platform plugin of this version does not build without desktop OpenGL.
echo "Configuring Qt $version for Windows (static, release)" >&2
cmake -S "$source_dir" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_icu=OFF \
  -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_opengl_desktop=ON -DFEATURE_tabletevent=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_sql_sqlite=OFF >&2

echo "Building Qt for Windows: about 35 minutes on 2 cores, once per machine" >&2
cmake --build "$work/build" -j "$(nproc)" >&2
cmake --install "$work/build" >/dev/null
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
