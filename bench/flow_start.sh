#!/usr/bin/env bash
# flow_start.sh [BUILD_DIR]
# The game as a player starts it, in a window under Xvfb (llvmpipe): the wall time of `topbin`
# with no options drawing the first frame of the loading screen and quitting (an upper bound on
# start to first frame), median of 9; and the frame
# rate of the loading screen itself over 300 frames (2 s, before the menu loads) with no frame
# limit, start-up included. The same bound for the main menu: started in it, to its first frame.
set -eu
build=${1:-build/default}
topbin=$(realpath "$build/app/topbin")
command -v Xvfb >/dev/null || { echo "flow_start: Xvfb is not installed" >&2; exit 2; }
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for n in $(seq 140 199); do
  { [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; } && continue
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  [ -e /tmp/.X11-unix/X$n ] && break
  kill "$xvfb" 2>/dev/null; xvfb=""
done
[ -n "$xvfb" ] || { echo "flow_start: could not start Xvfb" >&2; exit 1; }
export DISPLAY=:$n SDL_AUDIODRIVER=dummy
median() { sort -n | sed -n 5p; }
for i in $(seq 9); do
  /usr/bin/time -f "%e" -o "$work/t" "$topbin" --prefs "$work/p.db" --frames 1 >/dev/null 2>&1
  cat "$work/t"
done | median | sed 's/^/start to the loading screen'"'"'s first frame and exit, median of 9 (s): /'
# The menu's load is part of its start here, so this bounds the time from asking for the menu to
# its first frame from above.
for i in $(seq 9); do
  /usr/bin/time -f "%e" -o "$work/t" "$topbin" --prefs "$work/p.db" --scene MainMenu --frames 1 >/dev/null 2>&1
  cat "$work/t"
done | median | sed 's/^/start to the main menu'"'"'s first frame and exit, median of 9 (s): /'
start=$(date +%s%N)
"$topbin" --prefs "$work/p.db" --frames 300 --fps 0 >/dev/null 2>&1
ms=$((($(date +%s%N) - start) / 1000000))
echo "loading screen, 300 frames unthrottled: $ms ms wall time, $((300000 / ms)) frames a second"
