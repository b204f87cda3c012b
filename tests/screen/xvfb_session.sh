# Sourced by the Xvfb window tests: skip() (exit 77) when the machine has no Xvfb or xdotool, a
# scratch folder $work, a cleanup that stops the game ($game_pid) and the server, and
# start_xvfb FIRST LAST, which brings up a private server on a free display in that range and
# exports DISPLAY.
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

start_xvfb() { # start_xvfb FIRST LAST
  local n
  # A display nobody uses: no lock file, and the server must really come up on it.
  for n in $(seq "$1" "$2"); do
    { [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; } && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    if [ -e /tmp/.X11-unix/X$n ] && kill -0 "$xvfb_pid" 2>/dev/null; then
      export DISPLAY=:$n
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
  done
  echo "FAIL: could not start Xvfb"; exit 1
}

wait_for() { # wait_for PATTERN SECONDS: the pattern in the game's trace ($work/out.txt)
  for _ in $(seq $(($2 * 10))); do
    grep -q "$1" "$work/out.txt" && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

await_game() { # await_game PATTERN WHAT: the game's first sign of life, or skip without GL, or fail
  wait_for "$1" 15 && return 0
  if ! kill -0 "$game_pid" 2>/dev/null && grep -q "no OpenGL\|no video device\|cannot open a window" "$work/err.txt"; then
    skip "no OpenGL on this display: $(head -n1 "$work/err.txt")"
  fi
  echo "FAIL: $2"; tail -n 20 "$work/err.txt" "$work/out.txt"; exit 1
}

game_window() { # game_window: sets $win to the game's X window, or fails
  win=$(timeout 10 xdotool search --sync --pid "$game_pid" | head -n1)
  [ -n "$win" ] || { echo "FAIL: no window for pid $game_pid"; exit 1; }
}

flick_up() { # flick_up END_X: as a player flicks: press low in the middle, move up in steps about
  # 20 ms apart, and release while still moving, at (END_X, 200)
  xdotool mousemove --window "$win" 270 880 mousedown 1
  for y in 800 700 600 500 400 300; do
    xdotool mousemove --window "$win" 270 "$y"
    sleep 0.02
  done
  xdotool mousemove --window "$win" "$1" 200 mouseup 1
}
