#!/usr/bin/env bash
# Runs a DOS program in DOSBox on a virtual display and types at it, each
# key once the screen shows what the host build shows before it: a
# screenshot of the first page, then the keys given, then (once the file it
# writes is closed) Esc; DOSBox must end when the program ends.
# Usage: dosbox_session.sh PROGRAM FOLDER SCREENSHOT FILE KEY...
#   FOLDER becomes drive C: (its c/), FOLDER/screens/K is the screen after
#   the first K keys (see dosbox_screen.js), FILE is the name the keys make
#   the program write there; a KEY is an xdotool key name.
# It waits on signs, never on time: the window's title, DOSBox's captures of
# the screen as each is closed, the written file closed, DOSBox's end. Every
# wait is bounded; any failure ends the script with a message.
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
# DOS runs a file by its extension: a book is an .EXE.
extension=${program##*.}
name=SELFDOC.${extension^^}
cp "$program" "$folder/c/$name"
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
$name
exit
CONF

# Every file closed after writing in the captures and on drive C:, one a
# line, from before DOSBox starts: inotifywait says when it watches.
exec {closed}< <(exec inotifywait -m -e close_write --format '%w%f' "$folder/capture/" "$folder/c/" 2>&1)
watcher=$!
while :; do
  read -r -t 30 -u "$closed" line || fail "inotifywait set no watches"
  [ "$line" = "Watches established." ] && break
done

HOME=$folder SDL_AUDIODRIVER=dummy dosbox -conf "$folder/dosbox.conf" -noconsole \
  >"$folder/dosbox.log" 2>&1 &
pid=$!
trap 'kill $pid $watcher 2>/dev/null || true' EXIT

# Waits for a file closed under the watched folders, Seconds at most: Path,
# or with Path "capture" the next capture, then in $shot. Files closed
# meanwhile are kept in $seen.
seen=" " shot="" captures=0
await_closed() {
  local path=$1 seconds=$2 line
  [ "$path" != capture ] && [[ $seen == *" $path "* ]] && return 0
  while read -r -t "$seconds" -u "$closed" line; do
    if [ "$path" = capture ] && [[ $line == "$folder/capture/"* ]]; then
      shot=$line
      return 0
    fi
    seen+="$line "
    [ "$line" = "$path" ] && return 0
  done
  return 1
}

timeout 30 xdotool search --sync --name DOSBox >/dev/null || fail "no DOSBox window"
# DOSBox names the running program in its window's title.
timeout 30 xdotool search --sync --name 'Program: *SELFDOC' >/dev/null || fail "the program did not start"

# DOSBox makes its window anew when the video mode changes, so each key
# goes to the window that stands now, focused; a key sent as a window goes
# away is sent again (the next window is there when the search finds it).
send() {
  for _ in 1 2 3 4 5; do
    window=$(timeout 10 xdotool search --sync --name DOSBox | tail -1) &&
      xdotool windowfocus "$window" 2>/dev/null &&
      xdotool "$@" 2>/dev/null && return 0
  done
  fail "cannot send $* to DOSBox"
}

# Captures the screen until a capture shows FOLDER/screens/Count; that
# capture is then $shot.
await_screen() {
  local count=$1 said=""
  for _ in $(seq 200); do
    send key ctrl+F5
    captures=$((captures + 1))
    # A capture asked for while DOSBox makes its window anew is lost.
    await_closed capture 20 || continue
    said=$(node "$(dirname "$0")/dosbox_screen.js" "$shot" "$folder/screens/$count") && return 0
  done
  fail "the screen after $count keys is not the host's: ${said:-no capture}"
}

await_screen 0
cp "$shot" "$screenshot"
count=0
for key in "$@"; do
  send key "$key"
  count=$((count + 1))
  await_screen "$count"
done

await_closed "$folder/c/$written" 60 || fail "the program wrote no $written"

send key Escape
timeout 30 tail --pid="$pid" -f /dev/null || fail "DOSBox did not end when the program ended"
wait "$pid" || fail "DOSBox ended with a failure"
trap - EXIT
kill "$watcher" 2>/dev/null || true
echo "dosbox session done: $# keys, $captures captures"
