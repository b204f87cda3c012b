#!/usr/bin/env bash
# across_builds.sh TOPBIN FIXTURES
# A record made by one build preset's binary replays to the same trace in every other preset's
# build of the same tree (build/default, build/asan, ...): sanitizers and optimisation must not
# change a frame. Exit 77 (skipped) when no other build of this version is there.
set -u
topbin=${1:?usage: across_builds.sh TOPBIN FIXTURES}
fixtures=${2:?usage: across_builds.sh TOPBIN FIXTURES}
version=$("$topbin" --version) || { echo "FAIL: $topbin --version"; exit 1; }
builds=$(cd "$(dirname "$topbin")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

others=()
for other in "$builds"/*/app/topbin; do
  [ -x "$other" ] && [ "$(readlink -f "$other")" != "$(readlink -f "$topbin")" ] || continue
  [ "$("$other" --version 2>/dev/null)" = "$version" ] && others+=("$other")
done
[ ${#others[@]} -gt 0 ] || { echo "skipped: no other build of $version under $builds"; exit 77; }

session=(--headless --scene GamePlay --mode practice --seed 5 --seconds 8 --trace
  --input "$fixtures/input/swipe_bend.json")
"$topbin" "${session[@]}" --record "$work/here.json" >"$work/here.txt" 2>/dev/null || { echo "FAIL: recording"; exit 1; }
grep -q "event GoalDetermine.EventFinishShoot" "$work/here.txt" || { echo "FAIL: no result to compare"; exit 1; }
fail=0
for other in "${others[@]}"; do
  name=$(basename "$(dirname "$(dirname "$other")")")
  "$other" --headless --replay "$work/here.json" --trace >"$work/there.txt" 2>/dev/null || { echo "FAIL: $name's replay"; fail=1; }
  cmp -s "$work/here.txt" "$work/there.txt" || { echo "FAIL: $name replays another trace"; diff "$work/here.txt" "$work/there.txt" | head -5; fail=1; }
  "$other" "${session[@]}" --record "$work/there.json" >/dev/null 2>&1 || { echo "FAIL: $name's recording"; fail=1; }
  "$topbin" --headless --replay "$work/there.json" --trace >"$work/back.txt" 2>/dev/null
  cmp -s "$work/here.txt" "$work/back.txt" || { echo "FAIL: $name's record replays another trace here"; fail=1; }
  [ "$fail" = 0 ] && echo "ok: $(wc -l <"$work/here.txt") trace lines the same here and in $name, both ways"
done
exit $fail
