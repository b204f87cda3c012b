#!/usr/bin/env bash
# install_check.sh BUILD_DIR TOPBIN
# Installs the game into a scratch prefix and checks that the installed binary reads the data
# installed beside it, not the trees it was built from: it plays, and a scene taken out of the
# installed copy is missing for it.
set -u
build=${1:?usage: install_check.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; fail "install"; }
exe=$prefix/bin/topbin
[ -x "$exe" ] || fail "no $exe"
[ -f "$prefix/share/topbin/assets/scenes/build.json" ] || fail "no scenes installed"
[ -n "$(ls "$prefix/share/topbin/generated")" ] || fail "no generated assets installed"
[ -e "$prefix/share/topbin/generated/assetgen.stamp" ] && fail "the build stamp was installed"

export HOME=$prefix/home XDG_DATA_HOME=$prefix/home/data
unset TOPBIN_ASSETS TOPBIN_GENERATED
"$exe" --headless --scene Duel --seconds 0.2 >/dev/null 2>"$prefix/ok.err" || { cat "$prefix/ok.err"; fail "installed game did not run"; }
grep -q "stand-in" "$prefix/ok.err" && { cat "$prefix/ok.err"; fail "installed game drew stand-in textures"; }
rm "$prefix/share/topbin/assets/scenes/Duel.json"
if "$exe" --headless --scene Duel --seconds 0.2 >/dev/null 2>"$prefix/gone.err"; then
  fail "a scene removed from the install still loaded: the binary read the build trees"
fi
grep -q "Duel" "$prefix/gone.err" || { cat "$prefix/gone.err"; fail "the error does not name the missing scene"; }
echo "ok: installed into $prefix, $(du -sb "$prefix/bin" "$prefix/share" | awk '{s+=$1} END {print s}') bytes"
