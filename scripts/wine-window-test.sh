#!/usr/bin/env bash
# wine-window-test.sh WINDOWS_BUILD HOST_BIN SHOTS: tavrin.exe under Wine on a
# virtual display, driven by its menus from the keyboard as a technician may
# drive it, against vorsa-sim reached as Wine's COM7, a port beyond COM1..COM4
# as a USB serial adapter has: find it ("Автоопределение"), read the device,
# compare (the answer box must say "Данные совпадают"), save a .bin, open
# another .bin, program the device with it ("Данные успешно записаны!"), exit.
# Windows are found by their titles, and every wait is for a window, a file or
# a line of the simulator's log. Then checks what each step must leave behind,
# and keeps pictures of the main window and of the compare box in SHOTS. Wine
# runs as a Russian Windows does (code page 1251), and the program lies in a
# folder named in Cyrillic, its settings.ini beside it.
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
# shellcheck source=wine-programs.sh
. "$here/wine-programs.sh"
cleanup() {
  WINEPREFIX=$prefix "$wine_server" -k 2>/dev/null || true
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
  cp "$work"/*.png "$work"/*.ini "$work"/*.log "$gui/window-test-failure/" 2>/dev/null || true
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
"$host_bin/vorsa-sim" --link "$work/ports/COM7" --image "$work/device.bin" >"$work/simulator.log" &
simulator=$!

wait_for_file() {  # wait_for_file PATH: up to 10 s
  for _ in $(seq 100); do
    [ -f "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# Every window on the screen, named or not (Wine's file dialogs have no name).
windows_shown() { { xdotool search --onlyvisible --name '^'; xdotool search --onlyvisible --class '.'; } 2>/dev/null | sort -u; }
# Waits for a window other than those of before to show and stay; prints its
# id. The menu that chose the command shows as a new window until it closes:
# only a window still shown half a second after it was seen counts.
wait_new_window() {  # wait_new_window BEFORE SECONDS
  local before=$1
  for _ in $(seq $(( $2 * 10 ))); do
    local new
    for new in $(comm -13 <(echo "$before") <(windows_shown)); do
      sleep 0.5
      windows_shown | grep -qx "$new" && { echo "$new"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
# Waits for a window of that title (a message box's caption); prints its id.
wait_titled() {  # wait_titled TITLE SECONDS
  for _ in $(seq $(( $2 * 10 ))); do
    local found
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
wait_gone() {  # wait_gone WINDOW: up to 5 s
  for _ in $(seq 50); do
    windows_shown | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}
# Waits for the simulator to have served COUNT reads (the search's identification counts too).
wait_reads_served() {  # wait_reads_served COUNT SECONDS
  for _ in $(seq $(( $2 * 10 ))); do
    [ "$(grep -c '^read command: sent the image' "$work/simulator.log")" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# With no window manager the keys go to the window under the pointer: the
# pointer rests first at the window's bottom left corner, away from the menu
# bar, where it would choose the menu that Alt opens.
point_at() {  # point_at WINDOW
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" 3 $(( HEIGHT - 3 ))
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}
press_in() {  # press_in WINDOW KEYS...
  local window=$1; shift
  point_at "$window"
  xdotool key --clearmodifiers "$@"
}
# A command of the menu bar, by keyboard: Alt takes the menu bar to its first
# menu ("Файл"), Right goes on to the next ("Порт"), Down opens the menu on
# its first item, and the keys given move to the command and choose it.
menu_command() {  # menu_command MENUS_TO_THE_RIGHT KEYS...
  local right=$1; shift
  press_in "$main" Alt_L
  for _ in $(seq "$right"); do xdotool key Right; done
  xdotool key Down "$@"
}
# The text of a message box, as the box copies it (Ctrl+C) to the clipboard.
box_text() {  # box_text BOX
  printf '' | xclip -selection clipboard
  press_in "$1" ctrl+c
  for _ in $(seq 30); do
    local text
    text=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r') || true
    [ -n "$text" ] && { echo "$text"; return 0; }
    sleep 0.1
  done
  return 1
}
# The answer box of a command: found by its caption, its text checked, then closed.
answer_box() {  # answer_box CAPTION TEXT PICTURE
  local box text
  box=$(wait_titled "$1" 15) || fail "no \"$1\" box, expected \"$2\""
  text=$(box_text "$box") || fail "the \"$1\" box gave no text"
  grep -qxF "$2" <<<"$text" || fail "the \"$1\" box says \"$text\", not \"$2\""
  if [ -n "$3" ]; then
    # It shows over the main window: the picture is the window's place on the screen.
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$main")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$3"
  fi
  press_in "$box" Return
  wait_gone "$box" || fail "the \"$1\" box did not close"
}
# Return until the dialog has gone: the first may only take the name that
# the file name's completion offers. A completion list left open would take
# the next key, so it is closed too.
accept_dialog() {  # accept_dialog DIALOG BEFORE
  for _ in 1 2 3; do
    press_in "$1" Return
    if wait_gone "$1"; then
      for left in $(comm -13 <(echo "$2") <(windows_shown)); do
        press_in "$left" Escape
      done
      return 0
    fi
  done
  return 1
}
# A command that asks for a file: its dialog answered with the full Windows
# path of a name in the working folder (the dialogs start in the user's
# Documents folder, then in the folder last used).
answer_file_dialog() {  # answer_file_dialog NAME MENU_KEYS...
  local name=$1 before dialog
  shift
  before=$(windows_shown)
  menu_command 0 "$@"
  dialog=$(wait_new_window "$before" 10) || fail "no file dialog for $name"
  point_at "$dialog"
  xdotool type --delay 20 "Z:${work//\//\\}\\$name"
  import -window root "$work/dialog-$name.png"
  accept_dialog "$dialog" "$before" || fail "the file dialog did not take $name"
}
# Clicks the window's button at its bottom right ("Закрыть"), found from the
# window's size, and waits for the window to go.
close_by_button() {  # close_by_button WINDOW
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $(( WIDTH - 48 )) $(( HEIGHT - 22 )) click 1
  wait_gone "$1"
}

(cd "$work" && LANG=ru_RU.UTF-8 exec "$here/wine-run.sh" "$prefix" "$app/tavrin.exe" >"$work/tavrin.log" 2>&1) &
main=
for _ in $(seq 600); do
  # Windows come and go while Wine starts: a search may meet one that is gone.
  main=$(xdotool search --onlyvisible --name '^Tavrin v1\.00$' 2>/dev/null | head -n 1) || true
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || fail "the main window did not show within 60 s"

import -window "$main" "$work/start.png"

echo "Find: Порт, Выбрать, Автоопределение"
menu_command 1 Right Return
search=$(wait_titled 'Поиск устройства' 10) || fail "no search window after Автоопределение"
# COM1 to COM4 lead nowhere; the device answers on COM7.
wait_reads_served 1 30 || fail "the search did not reach the device on COM7"
# The search ends within milliseconds of the answer; its log then shows the port.
sleep 1
import -window root "$work/search.png"
# Its "Закрыть" button (with no window manager, Wine gives this window no key).
close_by_button "$search" || fail "the search window did not close"

echo "Read: Порт, Считать конфигурацию устройства"
menu_command 1 Down Return
wait_reads_served 2 10 || fail "the read did not reach the device"

echo "Compare: Порт, Сравнить"
menu_command 1 Down Down Down Return
answer_box 'Информация' 'Данные совпадают' "$work/compare-box.png"
import -window "$main" "$work/main-after-read.png"

echo "Save: Файл, Сохранить файл конфигурации, to saved.bin"
answer_file_dialog saved.bin Up Up Return
wait_for_file "$work/saved.bin" || fail "saved.bin was not written"

echo "Open: Файл, Открыть файл конфигурации, other.bin"
answer_file_dialog other.bin Down Return

echo "Program: Порт, Программировать конфигурацию устройства"
menu_command 1 Down Down Return
answer_box 'OK' 'Данные успешно записаны!' ""

echo "Exit: Файл, Выход"
menu_command 0 Up Return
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
