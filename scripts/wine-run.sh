#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM.exe [ARGS...]: runs a Windows program under Wine
# in the Wine prefix PREFIX, which is made on first use (that takes a while).
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=${WINEDEBUG:--all}
# shellcheck source=wine-programs.sh
. "$(dirname "$0")/wine-programs.sh"
wine=$wine_program
server=$wine_server
mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&-
    "$server" -w 9>&-
  fi
  # A Wine server and its session's services take seconds to start: keep them
  # for a minute after the last program, so that a run of tests pays that once.
  # They start here holding neither our output (a test runner waits for its
  # program's output to close) nor this lock.
  if "$server" -p60 </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" wineboot </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$WINEPREFIX.lock"
exec "$wine" "$@"
