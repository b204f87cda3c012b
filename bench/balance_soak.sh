#!/usr/bin/env bash
# balance_soak.sh [SHOTS] [BUILD_DIR] [REPORT_DIR]
# The long headless soak of the automatic shooter against the automatic keeper: SHOTS turns
# (default 10000) in one run, each prepared by the automatic turn reset, the keeper level and the
# shooter difficulty cycling, every other block of 52 turns over the wall. Fails (exit code 1) on
# a shot without a result, a result without a next turn, memory or objects that grow after the
# warm-up, or a ball that went through a body it never touched or into the goal by the side or the
# top. Then times the balance lab's full table (13 levels x 4 difficulties x 100 shots).
set -eu
shots=${1:-10000}
build=${2:-build/default}
report=${3:-$build/balance}
"$build/app/topbin" --headless --autoplay "$shots" --soak --report "$report"
start=$(date +%s%N)
"$build/app/topbin" --headless --autoplay 100 --report "$report"
ms=$((($(date +%s%N) - start) / 1000000))
echo "balance lab: $((ms / 1000)).$(printf %03d $((ms % 1000))) s wall time"
