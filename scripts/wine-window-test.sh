#!/usr/bin/env bash
# wine-window-test.sh WINDOWS_BUILD HOST_BIN SHOTS: tavrin.exe under Wine on a
# virtual display, driven by mouse and keyboard as a technician would, against
# vorsa-sim reached as Wine's COM7, a port beyond COM1..COM4 as a USB serial
# adapter has: find it ("Автоопределение"), read the device, compare, save a
# .bin, open another .bin, program the device with it, exit. Then checks what
# each step must leave behind, and keeps pictures of the main window and of a
# message box in SHOTS. Wine runs as a Russian Windows does (code page 1251),
# and the program lies in a folder named in Cyrillic, its settings.ini beside it.
set -euo pipefail
if [ -z "${TAVRIN_ON_XVFB:-}" ]; then
  exec env TAVRIN_ON_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
gui=$(cd "$1" && pwd)
host_bin=$(cd "$2" && pwd)
shots=$3
here=$(cd "$(dirname "$0")" && pwd)
prefix="$gui/wine-prefix"
work=$(mktemp -d)
simulator=
cleanup() {
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "$simulator" ] && kill "$simulator" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  for w in $(windows_shown); do echo "shown: $w $(xdotool getwindowname "$w" 2>/dev/null)" >&2; done
  import -window root "$work/failure.png" 2>/dev/null || true
  rm -rf "$gui/window-test-failure"
  mkdir -p "$gui/window-test-failure"
  cp "$work"/*.png "$work"/*.ini "$work/tavrin.log" "$gui/window-test-failure/" 2>/dev/null || true
  cp "$app/settings.ini" "$gui/window-test-failure/settings-written.ini" 2>/dev/null || true
  echo "The screen at the failure and before: $gui/window-test-failure/" >&2
  exit 1
}

# Two configurations that differ from each other and from the defaults.
make_image() {  # make_image NAME NUMBER MESSAGE
  printf '[Fields]\nN_1=%s\nuse_N1=1\nchannel_1 message=%s\nchannel_1 use_sms=1\n' "$2" "$3" > "$work/$1.ini"
  "$host_bin/tavrin-cli" encode "$work/$1.ini" "$work/$1.bin" >/dev/null
}
make_image device 9001112233 Alarm-1
make_image other 9004445566 Alarm-2
cp "$work/device.bin" "$work/device-before.bin"

app="$work/Программа техника"
mkdir -p "$app" "$work/ports"
cp "$gui/bin/tavrin.exe" "$app/"
"$here/wine-ports.sh" "$prefix" "$work/ports" 1 2 3 4 7
# Debian's Wine offers programs its own faces (MS Sans Serif, Tahoma) only from
# the prefix's Fonts folder, where Windows keeps its fonts too.
ln -sf /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
"$host_bin/vorsa-sim" --link "$work/ports/COM7" --image "$work/device.bin" >/dev/null &
simulator=$!

# The file dialogs start in the working folder, where the files are.
(cd "$work" && LANG=ru_RU.UTF-8 exec "$here/wine-run.sh" "$prefix" "$app/tavrin.exe" >"$work/tavrin.log" 2>&1) &
main=
for _ in $(seq 600); do
  # Windows come and go while Wine starts: a search may meet one that is gone.
  main=$(xdotool search --onlyvisible --name '^Tavrin v1\.00$' 2>/dev/null | head -n 1) || true
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || fail "the main window did not show within 60 s"
sleep 2

# The main window's layout is fixed: its buttons sit at these places of its
# client area, below the menu bar.
menu_bar=20
click() {  # click X Y, in the main window's client area below the menu bar
  xdotool mousemove --window "$main" "$1" $(( $2 + menu_bar )) click 1
}
click_menu() {  # click_menu X: a menu of the menu bar
  xdotool mousemove --window "$main" "$1" $(( menu_bar / 2 )) click 1
}
wait_for_file() {  # wait_for_file PATH: up to 10 s
  for _ in $(seq 100); do
    [ -f "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# Every window on the screen, named or not (Wine's file dialogs have no name).
windows_shown() { { xdotool search --onlyvisible --name '^'; xdotool search --onlyvisible --class '.'; } 2>/dev/null | sort -u; }
# Those with a name: message boxes, menus and the program's own windows.
named_windows() { xdotool search --onlyvisible --name '.' 2>/dev/null | sort; }
# Waits for a window other than those of before to show; prints its id.
wait_new_window() {  # wait_new_window BEFORE SECONDS
  local before=$1
  for _ in $(seq $(( $2 * 10 ))); do
    local new
    new=$(comm -13 <(echo "$before") <(windows_shown) | head -n 1)
    [ -n "$new" ] && { echo "$new"; return 0; }
    sleep 0.1
  done
  return 1
}
# With no window manager the keys go to the window under the pointer: the
# pointer rests on the window's title bar first.
point_at() {  # point_at WINDOW
  xdotool mousemove --window "$1" 40 6
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}
press_in() {  # press_in WINDOW KEYS...: keys to that window, then a moment to act
  local window=$1; shift
  point_at "$window"
  xdotool key --clearmodifiers "$@"
  sleep 1
}
# Return until the dialog has gone: the first may only take the name that
# the file name's completion offers. A completion list left open would take
# the next click, so it is closed too.
accept_dialog() {  # accept_dialog DIALOG BEFORE
  for _ in 1 2 3; do
    press_in "$1" Return
    # A Return more than the dialog takes would press the main window's focused button.
    for _ in $(seq 50); do
      windows_shown | grep -qx "$1" || break
      sleep 0.1
    done
    if ! windows_shown | grep -qx "$1"; then
      for left in $(comm -13 <(echo "$2") <(windows_shown)); do
        press_in "$left" Escape
      done
      return 0
    fi
  done
  return 1
}
# Clicks the window's button at its bottom right ("Закрыть", "OK") and waits
# up to 5 s for the window to go.
close_by_button() {  # close_by_button WINDOW
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $(( WIDTH - 48 )) $(( HEIGHT - 22 )) click 1
  for _ in $(seq 50); do
    windows_shown | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}
type_in() {  # type_in WINDOW TEXT
  point_at "$1"
  xdotool type --delay 20 "$2"
}

import -window "$main" "$work/start.png"

echo "Find: Порт, Выбрать, Автоопределение"
before=$(windows_shown)
click_menu 58
press_in "$main" Down Right Return
wait_new_window "$before" 10 >/dev/null || fail "no window after Автоопределение"
search=$(xdotool search --onlyvisible --name '^Поиск устройства$' 2>/dev/null | head -n 1) ||
  fail "no search window after Автоопределение"
# COM1 to COM4 lead nowhere; a port that Wine found on this machine may take a second.
sleep 8
import -window root "$work/search.png"
# Its "Закрыть" button (with no window manager, Wine gives this window no key).
close_by_button "$search" || fail "the search window did not close"

echo "Read: the Считать button"
click 235 15
sleep 4
import -window "$main" "$work/main-after-read.png"

echo "Compare: the Сравнить button"
before=$(windows_shown)
click 425 15
box=$(wait_new_window "$before" 10) || fail "no answer box after Сравнить"
sleep 1
# The answer box shows over the main window: the picture is the window's place on the screen.
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/compare-box.png"
press_in "$box" Return

# A tool bar button's file dialog, answered with a name in the working folder.
answer_file_dialog() {  # answer_file_dialog BUTTON_X NAME
  local before dialog
  before=$(windows_shown)
  # The first click after a closed dialog may only give the window back its activation.
  click "$1" 14
  dialog=$(wait_new_window "$before" 5) || {
    click "$1" 14
    dialog=$(wait_new_window "$before" 10)
  } || fail "no file dialog for $2"
  sleep 1
  type_in "$dialog" "$2"
  import -window root "$work/dialog-$2.png"
  accept_dialog "$dialog" "$before" || fail "the file dialog did not take $2"
}

echo "Save: the tool bar's save button, to saved.bin"
answer_file_dialog 51 saved.bin
wait_for_file "$work/saved.bin" || fail "saved.bin was not written"

echo "Open: the tool bar's open button, other.bin"
answer_file_dialog 22 other.bin

echo "Program: the Записать button"
before=$(named_windows)
click 331 15
sleep 6
import -window root "$work/after-program.png"
# The box's window is the new one with a name (Wine names it by its caption or its button).
box=$(comm -13 <(echo "$before") <(named_windows) | head -n 1)
[ -n "$box" ] || fail "no answer box after Записать"
close_by_button "$box" || fail "the answer box after Записать did not close"

echo "Exit: the file menu's Выход"
# Keys while the menu is not open would press the focused command button.
before=$(windows_shown)
click_menu 20
wait_new_window "$before" 3 >/dev/null || {
  click_menu 20
  wait_new_window "$before" 5 >/dev/null
} || fail "the Файл menu did not open"
xdotool key --clearmodifiers Up Return
wait_for_file "$app/settings.ini" || fail "settings.ini was not written beside tavrin.exe at Выход"
cmp -s "$work/saved.bin" "$work/device-before.bin" || fail "saved.bin is not the configuration read from the device"
cmp -s "$work/device.bin" "$work/other.bin" || fail "the device was not programmed with other.bin"
tr -d '\r' < "$app/settings.ini" | grep -qx 'N_1=9004445566' || fail "settings.ini does not hold the configuration opened"
tr -d '\r' < "$app/settings.ini" | grep -qx 'Port Name=COM7' || fail "the search did not make COM7 the port"

mkdir -p "$shots"
cp "$work/main-after-read.png" "$shots/windows-main.png"
cp "$work/compare-box.png" "$shots/windows-compare.png"
echo "The window under Wine: find on COM7, read, compare, save, open, program and exit all passed."
echo "Pictures: $shots/windows-main.png, $shots/windows-compare.png"
