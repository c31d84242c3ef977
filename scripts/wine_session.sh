#!/usr/bin/env bash
# Runs a command in the Wine session of the Windows tests: CTest's emulator for the Windows test
# programs (wine_session.sh wine prog.exe ...) and the wrapper of the Wine integration tests.
#   - the tests' own Wine prefix in the build folder (TAV_WIN64, by default build-win64), made once:
#     no window-manager decorations (hiding a window then waits for none), Calibri and Arial
#     replaced by their metric-compatible stand-ins;
#   - a virtual display when there is none: one for the whole command, since Wine's desktop
#     process (explorer, which also shows the tray) lives on the display of the first program
#     and must outlive the rest;
#   - a persistent wineserver while the command runs (later starts are fast), ended after it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export TAV_WIN64="${TAV_WIN64:-$root/build-win64}"
export WINEPREFIX="${WINEPREFIX:-$TAV_WIN64/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi

# The prefix is made once, under a lock: CTest may start two Wine tests at a time.
mkdir -p "$WINEPREFIX"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.tav-ready" ]; then
    echo "Creating the Wine prefix $WINEPREFIX" >&2
    wineboot -i >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Calibri /d Carlito /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.tav-ready"
  fi
) 9>"$WINEPREFIX.lock"

# A persistent server first (it stays in the foreground, hence &); where one already serves
# this prefix, the new one just exits.
wineserver -p 60 >/dev/null 2>&1 &
trap 'wineserver -k 2>/dev/null || true' EXIT
rc=0
if [ -t 1 ]; then
  "$@" || rc=$?
else
  # Into a file, not a pipe: programs that Wine starts on the side (explorer) inherit the
  # output and would keep a pipe open after the command ended.
  out="$(mktemp)"
  "$@" >"$out" 2>&1 || rc=$?
  cat "$out"
  rm -f "$out"
fi
exit "$rc"
