#!/usr/bin/env bash
# window_run.sh [BUILD_DIR]
# The windowed game's start-up and memory under Xvfb (llvmpipe): the wall time of a run that
# draws one frame and quits (an upper bound on start to first frame), and the peak resident
# memory of a 600-frame run. Then the CPU the paced window takes (cores, and CPU milliseconds a
# frame, the game process alone) over 1200 frames from a fresh start (the loading screen, then
# the menu) and in the match, each run WINDOW_RUNS times (default 3: the least, the median and
# the most). Then the frame rate and draw calls from render_bench.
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
# The window paced to 60 Hz: user + system CPU over the run's wall time is the cores it keeps busy.
paced() {
  label=\$1; shift
  for i in \$(seq ${WINDOW_RUNS:-3}); do
    rm -f "$work/c.db"
    /usr/bin/time -f "%U %S %e" -o "$work/t" "$topbin" --prefs "$work/c.db" --frames 1200 "\$@" >/dev/null 2>&1
    cat "$work/t"
  done | awk -v label="\$label" '
    function sorted(a, n,   i, j, t) { for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t } }
    { cpu = \$1 + \$2; cores[NR] = cpu / \$3; ms[NR] = cpu * 1000 / 1200; fps[NR] = 1200 / \$3 }
    END { n = NR; sorted(cores, n); sorted(ms, n); sorted(fps, n); m = int((n + 1) / 2)
          printf "%s, 1200 paced frames, least / median / most of %d: %.2f / %.2f / %.2f cores, %.1f / %.1f / %.1f ms CPU a frame, %.0f / %.0f / %.0f fps\\n",
                 label, n, cores[1], cores[m], cores[n], ms[1], ms[m], ms[n], fps[1], fps[m], fps[n] }'
}
paced "window from the start (loading screen, then the menu)"
paced "window in the match (GamePlay, practice)" --scene GamePlay --mode practice
"$build/bench/render_bench" --benchmark_filter=GamePlayWindowFrame 2>/dev/null | grep -E "median|Benchmark"
EOF
bash "$inner"
