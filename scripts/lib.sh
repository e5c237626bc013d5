# Shared by the scripts: where things are, and how to get a Wine prefix and a virtual display.
# Sourced, not run.

KORVID_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${KORVID_BUILD_DIR:-$KORVID_ROOT/build}
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=${WINEDEBUG:--all}

log() { printf '%s\n' "$*" >&2; }

# configure_and_build: configures on first use, then builds what changed.
configure_and_build() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$KORVID_ROOT" -B "$BUILD_DIR" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$KORVID_ROOT/cmake/toolchain-mingw64.cmake" \
      -DCMAKE_BUILD_TYPE=Release >&2 || return 1
  fi
  cmake --build "$BUILD_DIR" >&2
}

# make_prefix DIR: a new Wine prefix in DIR (an old one is removed first).
make_prefix() {
  local dir=$1
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  # No installer prompts for Wine's .NET and HTML engines while the prefix is made.
  WINEPREFIX=$dir WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d" DISPLAY= "$WINE" wineboot --init >/dev/null 2>&1
  # Wine's menu builder copies every shortcut a program saves into the Linux user's desktop and
  # menus; runs in a prefix must leave nothing outside it.
  WINEPREFIX=$dir "$WINE" reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d "" /f >/dev/null 2>&1
  WINEPREFIX=$dir "$WINESERVER" -w
}

# start_server DIR: a persistent server for the prefix, so that every later process starts fast.
# The first process also starts Wine's background services and the desktop process; they would
# inherit (and hold open) the output pipe of whatever runs next, so they are started here with no
# pipe attached. The desktop keeps the display it was started with: set DISPLAY first.
start_server() {
  (WINEPREFIX=$1 setsid "$WINESERVER" -p >/dev/null 2>&1 &)
  WINEPREFIX=$1 setsid "$WINE" cmd /c exit </dev/null >/dev/null 2>&1
}

stop_server() {
  WINEPREFIX=$1 "$WINESERVER" -k >/dev/null 2>&1 || true
}

# start_display: a private Xvfb; sets DISPLAY and XVFB_PID.
start_display() {
  local n=90
  while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X${n}" ] && break
    sleep 0.05
  done
  export DISPLAY=":$n"
}

stop_display() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
