#!/usr/bin/env bash
# xvfb_kick.sh TOPBIN
# Starts the game in a real X11 window on a private Xvfb server, flicks the mouse up the window
# with xdotool as a player would, and checks that the kick happened ("event Shoot.EventShoot" in
# the trace). Exit 77 (skipped) only when the machine has no Xvfb, no xdotool or no OpenGL.
set -u
topbin=${1:?usage: xvfb_kick.sh TOPBIN}
skip() { echo "skipped: $*"; exit 77; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
command -v xdotool >/dev/null || skip "xdotool is not installed"

work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display nobody uses: no lock file, and the server must really come up on it.
for n in $(seq 140 199); do
  { [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; } && continue
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  if [ -e /tmp/.X11-unix/X$n ] && kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "FAIL: could not start Xvfb"; exit 1; }
export DISPLAY=:$n

# The trace is written a line at a time, so it can be read while the game runs.
SDL_AUDIODRIVER=dummy "$topbin" --scene GamePlay --mode practice --seed 3 --trace \
  --prefs "$work/prefs.db" --window 540x960 --seconds 20 >"$work/out.txt" 2>"$work/err.txt" &
game_pid=$!

wait_for() { # wait_for PATTERN SECONDS
  for _ in $(seq $(($2 * 10))); do
    grep -q "$1" "$work/out.txt" && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

if ! wait_for "event Shoot.EventDidPrepareNewTurn" 15; then
  if ! kill -0 "$game_pid" 2>/dev/null && grep -q "no OpenGL\|no video device\|cannot open a window" "$work/err.txt"; then
    skip "no OpenGL on this display: $(head -n1 "$work/err.txt")"
  fi
  echo "FAIL: the game never prepared a turn"; tail -n 20 "$work/err.txt" "$work/out.txt"; exit 1
fi
# The ball has landed on its spot: frames are running. Give the first frames' texture uploads a
# moment, so the flick spreads over many frames as it would for a player.
wait_for "event Shoot.EventOnCollisionEnter Pitch" 10
sleep 1
win=$(timeout 10 xdotool search --sync --pid "$game_pid" | head -n1)
[ -n "$win" ] || { echo "FAIL: no window for pid $game_pid"; exit 1; }
grep -q "event Shoot.EventShoot" "$work/out.txt" && { echo "FAIL: a kick before any mouse input"; exit 1; }

# The flick: press low in the middle, move up in steps about 20 ms apart, release while moving.
xdotool mousemove --window "$win" 270 880 mousedown 1
for y in 800 700 600 500 400 300; do
  xdotool mousemove --window "$win" 270 "$y"
  sleep 0.02
done
xdotool mousemove --window "$win" 272 200 mouseup 1

if wait_for "event Shoot.EventShoot" 5; then
  echo "ok: $(grep -m1 "event Shoot.EventShoot" "$work/out.txt")"
  exit 0
fi
echo "FAIL: no Shoot.EventShoot after the mouse flick"; tail -n 20 "$work/out.txt" "$work/err.txt"; exit 1
