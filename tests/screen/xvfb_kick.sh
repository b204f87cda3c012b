#!/usr/bin/env bash
# xvfb_kick.sh TOPBIN
# Starts the game in a real X11 window on a private Xvfb server, flicks the mouse up the window
# with xdotool as a player would, and checks that the kick happened ("event Shoot.EventShoot" in
# the trace). Exit 77 (skipped) only when the machine has no Xvfb, no xdotool or no OpenGL.
set -u
topbin=${1:?usage: xvfb_kick.sh TOPBIN}
. "$(dirname "$0")/xvfb_session.sh"
start_xvfb 140 199

# The trace is written a line at a time, so it can be read while the game runs.
SDL_AUDIODRIVER=dummy "$topbin" --scene GamePlay --mode practice --seed 3 --trace \
  --prefs "$work/prefs.db" --window 540x960 --seconds 20 >"$work/out.txt" 2>"$work/err.txt" &
game_pid=$!

await_game "event Shoot.EventDidPrepareNewTurn" "the game never prepared a turn"
# The ball has landed on its spot: frames are running. Give the first frames' texture uploads a
# moment, so the flick spreads over many frames as it would for a player.
wait_for "event Shoot.EventOnCollisionEnter Pitch" 10
sleep 1
game_window
grep -q "event Shoot.EventShoot" "$work/out.txt" && { echo "FAIL: a kick before any mouse input"; exit 1; }

flick_up 272

if wait_for "event Shoot.EventShoot" 5; then
  echo "ok: $(grep -m1 "event Shoot.EventShoot" "$work/out.txt")"
  exit 0
fi
echo "FAIL: no Shoot.EventShoot after the mouse flick"; tail -n 20 "$work/out.txt" "$work/err.txt"; exit 1
