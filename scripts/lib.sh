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

# start_display: a private Xvfb; sets DISPLAY and XVFB_PID. The server itself picks a free display
# number and says which, so that several runs side by side never race for one.
start_display() {
  local chosen i
  chosen=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$chosen" >/dev/null 2>&1 &
  XVFB_PID=$!
  for i in $(seq 1 200); do
    [ -s "$chosen" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -n 1 "$chosen")"
  rm -f "$chosen"
}

stop_display() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}

# build_targets TARGET...: configures on first use, then builds only these targets (and what they
# need), for commands that do not need the tests.
build_targets() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$KORVID_ROOT" -B "$BUILD_DIR" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$KORVID_ROOT/cmake/toolchain-mingw64.cmake" \
      -DCMAKE_BUILD_TYPE=Release >&2 || return 1
  fi
  local target args=()
  for target in "$@"; do args+=(--target "$target"); done
  cmake --build "$BUILD_DIR" "${args[@]}" >&2
}

# prepare_demo_prefix PREFIX: with no window manager on a virtual display, Wine draws each
# window's caption and frame itself, so that screenshots show them.
prepare_demo_prefix() {
  WINEPREFIX=$1 "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  WINEPREFIX=$1 "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  # The desktop process keeps the display it was started with: let it end before a display exists.
  WINEPREFIX=$1 "$WINESERVER" -w
}

# windows_path PATH: the Linux path as Wine sees it (Z: is the Linux root).
windows_path() {
  local path=$1
  [[ $path = /* ]] || path=$PWD/$path
  printf 'Z:%s' "${path//\//\\}"
}

# watch_virtual_display PREFIX WORKDIR SHOTDIR TIMEOUT [WATCHER OPTIONS...] -- PROGRAM [ARGS...]
# Runs the Windows program from WORKDIR on a private virtual display under the window watcher,
# which prints and answers every window; each window's screenshot goes to SHOTDIR (emptied first).
# Ends after TIMEOUT seconds at the latest; returns the program's exit code (124 on timeout).
watch_virtual_display() {
  local prefix=$1 workdir=$2 shots=$3 limit=$4
  shift 4
  rm -rf "$shots"
  mkdir -p "$shots"
  start_display
  start_server "$prefix"
  local line code=0 x y w h name
  # The watcher's own limit comes first; the outer one only stops a watcher that cannot end.
  while IFS= read -r line; do
    line=${line%$'\r'}
    case "$line" in
      "@shot "*)
        read -r _ x y w h name <<<"$line"
        if import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$name.png" 2>/dev/null
        then echo "  screenshot: ${shots#"$KORVID_ROOT"/}/$name.png"
        else echo "  screenshot failed"
        fi
        : >"$shots/$name.done" ;;
      "@status "*)
        code=${line#@status } ;;
      *)
        echo "$line" ;;
    esac
  done < <(cd "$workdir" && WINEPREFIX=$prefix timeout --kill-after=5 "$((limit + 30))" \
             "$WINE" "$BUILD_DIR/window_watcher.exe" --timeout "$limit" --shots "$(windows_path "$shots")" "$@"
           echo "@status $?")
  stop_server "$prefix"
  stop_display
  return "$code"
}
