#!/usr/bin/env bash
# prefs_kill_soak.sh [KILLS] [BUILD_DIR]
# The long kill -9 soak of the saved progress: sessions that save progress every frame are killed
# KILLS times (default 1000) at random moments, and after each kill the sqlite3 client checks the
# file: intact, and every value of the last frame reported saved. Prints the kills, the values
# checked and the values lost.
set -eu
kills=${1:-1000}
build=${2:-build/default}
TOPBIN_SOAK_KILLS=$kills exec "$build/tests/topbin_tests" --gtest_filter=PrefsKillSoak.*
