#!/usr/bin/env bash
# xvfb_replay.sh TOPBIN
# Records a real X11 window session on a private Xvfb server (a mouse flick with xdotool, then a
# click on SAVE THIS SHOT after the result), and checks that the record replays to the session's
# trace line for line headless and in a window, and that the saved shot replays the same turn.
# Exit 77 (skipped) only when the machine has no Xvfb, no xdotool or no OpenGL.
set -u
topbin=${1:?usage: xvfb_replay.sh TOPBIN}
. "$(dirname "$0")/xvfb_session.sh"
start_xvfb 200 259
export XDG_DATA_HOME=$work/data HOME=$work/home

"$topbin" --scene GamePlay --mode practice --seed 3 --trace --prefs "$work/prefs.db" \
  --window 540x960 --seconds 12 --record "$work/session.json" >"$work/out.txt" 2>"$work/err.txt" &
game_pid=$!

await_game "event Shoot.EventOnCollisionEnter Pitch" "the ball never landed on its spot"
sleep 1
game_window
flick_up 280
wait_for "event GoalDetermine.EventFinishShoot" 8 || { echo "FAIL: no result after the flick"; tail -n 20 "$work/out.txt"; exit 1; }
sleep 0.5
# SAVE THIS SHOT sits under Replay at the top right.
xdotool mousemove --window "$win" 438 192 click 1
wait_for "ui click SaveShot/Save" 5 || { echo "FAIL: the click did not reach SAVE THIS SHOT"; exit 1; }
wait "$game_pid"; code=$?; game_pid=""
[ "$code" = 0 ] || { echo "FAIL: the session exited $code"; tail -n 5 "$work/err.txt"; exit 1; }

fail=0
"$topbin" --headless --replay "$work/session.json" --trace >"$work/headless.txt" 2>"$work/replay-err.txt" || fail=1
cmp -s "$work/out.txt" "$work/headless.txt" || { echo "FAIL: the headless replay's trace differs"; diff "$work/out.txt" "$work/headless.txt" | head; fail=1; }
"$topbin" --replay "$work/session.json" --fps 0 --trace >"$work/window.txt" 2>>"$work/replay-err.txt" || fail=1
cmp -s "$work/out.txt" "$work/window.txt" || { echo "FAIL: the window replay's trace differs"; diff "$work/out.txt" "$work/window.txt" | head; fail=1; }
shot=$(ls "$work"/data/topbin/shots/*.json 2>/dev/null | head -n1)
[ -n "$shot" ] || { echo "FAIL: no shot saved"; exit 1; }
"$topbin" --headless --replay "$shot" --trace >"$work/shot.txt" 2>>"$work/replay-err.txt" || fail=1
result=$(grep -m1 "event GoalDetermine.EventFinishShoot" "$work/out.txt")
grep -qxF "$result" "$work/shot.txt" || { echo "FAIL: the saved shot does not reach the result '$result'"; fail=1; }
[ "$fail" = 0 ] || { tail -n 5 "$work/replay-err.txt"; exit 1; }
echo "ok: $(wc -l <"$work/out.txt") trace lines the same headless and in a window; the shot reaches '$result'"
