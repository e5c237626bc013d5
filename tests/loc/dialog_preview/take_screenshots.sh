#!/usr/bin/env bash
# Screenshots of the program's dialogs for docs/: each dialog shown by dialog_preview on a private
# virtual display, cropped to its window.
#   tests/loc/dialog_preview/take_screenshots.sh [DPI]
# DPI (default 96) is the screen resolution the prefix reports; 144 is 150 % scaling, and the
# files then get the suffix -150.
set -euo pipefail
source "$(dirname "$0")/../../../scripts/lib.sh"

dpi=${1:-96}
suffix=""
[ "$dpi" != 96 ] && suffix="-$((dpi * 100 / 96))"

configure_and_build
prefix=$BUILD_DIR/wineprefix-screenshots
[ -d "$prefix" ] || make_prefix "$prefix"
export WINEPREFIX=$prefix
cleanup() {
  stop_server "$prefix"
  stop_display
}
trap cleanup EXIT
start_display
"$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
# Without a window manager on the display, Wine draws the caption and frame itself.
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
start_server "$prefix"

mkdir -p "$KORVID_ROOT/docs"
for pair in SETUPDLG:setup-dialog DONEDLG:completion-dialog SETUPCONTEXTITEMS:context-items-dialog; do
  name=${pair%%:*}
  file=${pair#*:}
  rect=$BUILD_DIR/$name.rect
  rm -f "$rect"
  "$WINE" "$BUILD_DIR/tests/loc/dialog_preview.exe" "$name" "Z:${rect//\//\\}" &
  preview=$!
  for _ in $(seq 1 100); do
    [ -s "$rect" ] && break
    sleep 0.1
  done
  read -r x y w h <"$rect"
  import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage \
    "$KORVID_ROOT/docs/$file$suffix.png"
  wait "$preview" || true
  log "screenshots: docs/$file$suffix.png (${w}x${h})"
done
