#!/usr/bin/env bash
# Runs a DOS program in DOSBox on a virtual display and types at it: a
# screenshot once it has started, then the keys given, then (once the file
# it writes has stopped growing) Esc; DOSBox must end when the program ends.
# Usage: dosbox_session.sh PROGRAM FOLDER SCREENSHOT FILE KEY...
#   FOLDER becomes drive C:, FILE is the name the keys make the program
#   write there; a KEY is an xdotool key name, or type:TEXT.
# Every wait is bounded; any failure ends the script with a message.
set -euo pipefail
program=${1:?} folder=${2:?} screenshot=${3:?} written=${4:?}
shift 4

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$program" "$folder" "$screenshot" "$written" "$@"
fi

fail() {
  echo "dosbox session: $*" >&2
  [ -f "$folder/dosbox.log" ] && tail -5 "$folder/dosbox.log" >&2
  exit 1
}

mkdir -p "$folder/c" "$folder/capture"
cp "$program" "$folder/c/SELFDOC.COM"
cat >"$folder/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
captures=$folder/capture
[mixer]
nosound=true
[speaker]
pcspeaker=false
[cpu]
cycles=max
[autoexec]
mount c "$folder/c"
c:
SELFDOC.COM
exit
CONF

HOME=$folder SDL_AUDIODRIVER=dummy dosbox -conf "$folder/dosbox.conf" -noconsole \
  >"$folder/dosbox.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

timeout 30 xdotool search --sync --name DOSBox >/dev/null || fail "no DOSBox window"

# DOSBox makes its window anew when the video mode changes, so each key
# goes to the window that stands now, focused; a key sent as a window goes
# away is sent again.
send() {
  for _ in 1 2 3 4 5; do
    window=$(xdotool search --name DOSBox | tail -1) &&
      xdotool windowfocus "$window" 2>/dev/null &&
      xdotool "$@" 2>/dev/null && return 0
    sleep 0.5
  done
  fail "cannot send $* to DOSBox"
}

# DOSBox names the running program in its window's title; once it does,
# the program has a moment to draw its first page.
for _ in $(seq 150); do
  xdotool search --name 'Program: *SELFDOC' >/dev/null 2>&1 && break
  sleep 0.2
done
xdotool search --name 'Program: *SELFDOC' >/dev/null 2>&1 || fail "the program did not start"
sleep 1
send key ctrl+F5
# Written once DOSBox has drawn its next frame: complete when its size holds.
shot="" size=0
for _ in $(seq 50); do
  sleep 0.2
  found=$(ls "$folder"/capture/*.png 2>/dev/null | head -1) || continue
  now=$(stat -c %s "$found")
  if [ "$now" -gt 0 ] && [ "$now" -eq "$size" ]; then
    shot=$found
    break
  fi
  size=$now
done
[ -n "$shot" ] || fail "no screenshot"
cp "$shot" "$screenshot"

for key in "$@"; do
  case "$key" in
    type:*) send type --delay 50 "${key#type:}" ;;
    *) send key "$key" ;;
  esac
  sleep 0.2
done

# The file is complete once its size holds still for a second.
size=-1
for _ in $(seq 40); do
  now=$(stat -c %s "$folder/c/$written" 2>/dev/null || echo -1)
  [ "$now" -ge 0 ] && [ "$now" -eq "$size" ] && break
  size=$now
  sleep 1
done
[ -f "$folder/c/$written" ] || fail "the program wrote no $written"

send key Escape
for _ in $(seq 75); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "DOSBox did not end when the program ended"
wait "$pid" || fail "DOSBox ended with a failure"
trap - EXIT
echo "dosbox session done"
