#!/usr/bin/env bash
# The Windows build: cross-built with mingw-w64, run and tested under Wine.
#   bash scripts/windows.sh build   configure and build build-win64 (x86_64, with the installer
#                                   build-win64/packages/TAVDashboard-<version>-setup.exe) and
#                                   build-win32 (i686, build only), through the CMake presets
#   bash scripts/windows.sh test    every Windows test through CTest (ctest --preset win64)
#   bash scripts/windows.sh run     start TAVDashboard.exe under Wine (a virtual display with a screenshot
#                                   when there is no display)
# Only 64-bit programs run here: this kernel cannot run 32-bit code, so the i686 build is never started.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
b64="$root/build-win64"
cd "$root"

build() {
  for preset in win64 win32; do
    [ -f "$root/build-$preset/CMakeCache.txt" ] || cmake --preset "$preset"
    cmake --build --preset "$preset" -j2
  done
}

# Waits for the dashboard's window, by its title.
wait_dashboard() {
  for _ in $(seq 1 100); do
    xdotool search --name '^TAV Dashboard v' >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

run_program() {
  local exe="$b64/TAVDashboard.exe"
  [ -f "$exe" ] || { echo "Build first: bash scripts/windows.sh build" >&2; exit 1; }
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    cd "$b64" && exec bash "$root/scripts/wine_session.sh" wine "$exe"
  fi
  xvfb-run -a -s "-screen 0 1280x800x24" bash "$root/scripts/wine_session.sh" \
    bash "$0" run-on-virtual-display "$exe" "$b64/dashboard-wine.png"
}

# Inside the Wine session on a virtual display: starts the program, saves a screenshot of the
# screen once the dashboard shows.
run_on_virtual_display() {  # exe screenshot
  (cd "$(dirname "$1")" && exec wine "$1") & local app=$!
  wait_dashboard || { echo "The dashboard did not appear" >&2; exit 1; }
  sleep 3
  import -window root "$2"
  echo "Dashboard screenshot: $2"
  if [ -t 0 ]; then
    echo "The dashboard runs on a virtual display; press Ctrl+C to end it."
    wait "$app"
  fi
}

case "${1:-}" in
  build) build ;;
  test) ctest --preset win64 ;;
  run) run_program ;;
  run-on-virtual-display) run_on_virtual_display "$2" "$3" ;;
  *) echo "usage: $0 build|test|run" >&2; exit 2 ;;
esac
