#!/usr/bin/env bash
# window_run.sh [BUILD_DIR]
# The windowed game's start-up and memory under Xvfb (llvmpipe): the wall time of a run that
# draws one frame and quits (an upper bound on start to first frame), and the peak resident
# memory of a 600-frame run. Then the frame rate and draw calls from render_bench.
set -eu
build=${1:-build/default}
topbin=$build/app/topbin
command -v Xvfb >/dev/null || { echo "window_run: Xvfb is not installed" >&2; exit 2; }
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
[ -n "$xvfb" ] || { echo "window_run: could not start Xvfb" >&2; exit 1; }
export DISPLAY=:$n

inner="$work/inner.sh"
cat >"$inner" <<EOF
set -eu
export SDL_AUDIODRIVER=dummy
for i in 1 2 3 4 5; do
  /usr/bin/time -f "%e" -o "$work/t" "$topbin" --scene GamePlay --mode practice --prefs "$work/p.db" --frames 1 >/dev/null 2>&1
  cat "$work/t"
done | sort -n | sed -n 3p | sed 's/^/start to first frame and exit, median of 5 (s): /'
/usr/bin/time -f "peak resident memory over 600 frames (KB): %M" "$topbin" --scene GamePlay --mode practice \\
  --prefs "$work/p.db" --frames 600 2>&1 >/dev/null | grep "^peak"
"$build/bench/render_bench" --benchmark_filter=GamePlayWindowFrame 2>/dev/null | grep -E "median|Benchmark"
EOF
bash "$inner"
