#!/usr/bin/env bash
# install_check.sh BUILD_DIR
# Installs the game into a scratch prefix and checks it as a desktop install: the binary, its
# data, the menu entry and the icons are in place; the installed binary reads the data beside it
# (not the trees it was built from) or, moved, the data on XDG_DATA_DIRS; run from another folder
# with an empty home, it writes only under the player's data folder.
set -u
build=${1:?usage: install_check.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; fail "install"; }
exe=$prefix/bin/topbin
[ -x "$exe" ] || fail "no $exe"
[ -f "$prefix/share/topbin/assets/scenes/build.json" ] || fail "no scenes installed"
[ -n "$(ls "$prefix/share/topbin/generated")" ] || fail "no generated assets installed"
[ -e "$prefix/share/topbin/generated/assetgen.stamp" ] && fail "the build stamp was installed"

# The menu entry starts this copy, and the desktop's own checker accepts it where it is installed.
entry=$prefix/share/applications/topbin.desktop
[ -f "$entry" ] || fail "no $entry"
grep -qx "Exec=$exe" "$entry" || { cat "$entry"; fail "the entry does not start $exe"; }
grep -qx "Icon=topbin" "$entry" || fail "the entry names no themed icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
fi
# Each icon is a PNG of the size its folder says (width and height from the IHDR chunk).
for size in 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/topbin.png
  [ -f "$icon" ] || fail "no $icon"
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "$icon is ${w}x$h, not ${size}x$size"
done

# From another folder, with an empty home: a real (offscreen) window plays, saves its progress and
# an F12 screenshot, and nothing lands outside the player's data folder.
home=$prefix/home work=$prefix/elsewhere
mkdir -p "$home" "$work"
echo '[{"t": 0.3, "key": "F12"}]' >"$prefix/f12.json"
unset TOPBIN_ASSETS TOPBIN_GENERATED XDG_DATA_HOME XDG_DATA_DIRS
(cd "$work" && HOME=$home SDL_VIDEODRIVER=offscreen "$exe" --scene GamePlay --mode practice --seconds 1 \
  --input "$prefix/f12.json" >/dev/null 2>"$prefix/window.err")
rc=$?
if [ $rc -ne 0 ]; then
  grep -qi "could not\|no GL\|EGL" "$prefix/window.err" && { echo "skipped the window part: no GL"; } ||
    { cat "$prefix/window.err"; fail "installed game did not run in a window"; }
else
  [ -z "$(ls -A "$work")" ] || fail "the game wrote into the folder it was started from: $(ls -A "$work")"
  data=$home/.local/share/topbin
  [ -f "$data/prefs.db" ] || fail "no saved progress in $data"
  ls "$data"/screenshots/topbin-*.png >/dev/null 2>&1 || fail "no F12 screenshot in $data/screenshots"
  # Mesa's shader cache is the driver's, not the game's.
  stray=$(cd "$home" && find . -mindepth 1 \( -path ./.local/share/topbin -o -path ./.cache/mesa_shader_cache \) -prune -o -type f -print)
  [ -z "$stray" ] || fail "the game wrote outside its data folder: $stray"
fi

export HOME=$home
"$exe" --headless --scene Duel --seconds 0.2 >/dev/null 2>"$prefix/ok.err" || { cat "$prefix/ok.err"; fail "installed game did not run"; }
grep -q "stand-in" "$prefix/ok.err" && { cat "$prefix/ok.err"; fail "installed game drew stand-in textures"; }
rm "$prefix/share/topbin/assets/scenes/Duel.json"
if "$exe" --headless --scene Duel --seconds 0.2 >/dev/null 2>"$prefix/gone.err"; then
  fail "a scene removed from the install still loaded: the binary read the build trees"
fi
grep -q "Duel" "$prefix/gone.err" || { cat "$prefix/gone.err"; fail "the error does not name the missing scene"; }

# The data moved to a system data folder: found through XDG_DATA_DIRS, and only through it.
mkdir -p "$prefix/system"
mv "$prefix/share/topbin" "$prefix/system/topbin"
XDG_DATA_DIRS="$prefix/nowhere:$prefix/system" "$exe" --headless --scene GamePlay --seconds 0.2 >/dev/null \
  2>"$prefix/xdg.err" || { cat "$prefix/xdg.err"; fail "the game did not find its data on XDG_DATA_DIRS"; }
grep -q "stand-in" "$prefix/xdg.err" && { cat "$prefix/xdg.err"; fail "textures not found on XDG_DATA_DIRS"; }
if "$exe" --headless --scene GamePlay --seconds 0.2 >/dev/null 2>"$prefix/none.err"; then
  fail "with no data anywhere the game still ran: it read the build trees"
fi
grep -q "no game data" "$prefix/none.err" || { cat "$prefix/none.err"; fail "no clear error without data"; }
echo "ok: installed into $prefix, $(du -sb "$prefix/bin" "$prefix/system" "$prefix/share" | awk '{s+=$1} END {print s}') bytes"
