#!/usr/bin/env bash
# Runs the Win32 host's DPI tests under Wine at 96, 120, 144 and 192 DPI, as a client's PC at
# 100 %, 125 %, 150 % and 200 % scaling: each in a fresh process of one prefix kept for these
# tests, whose LogPixels is set before the run (Wine reads it when a program starts). Fails
# unless every run ends with GoogleTest's summary of a pass.
#   wine_dpi_tests.sh TESTS.exe
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export TAV_WIN64="${TAV_WIN64:-$root/build-win64}"
export WINEPREFIX="$TAV_WIN64/wineprefix-dpi"
# A screen of its own, as large as a 200 % laptop's (3840 x 2160): a window larger than the
# screen would be cut down to it, at 192 DPI the appointment window is 2018 pixels wide.
exec xvfb-run -a -s "-screen 0 3840x2160x24" bash "$root/scripts/wine_session.sh" bash -c '
  set -uo pipefail
  rc=0
  # A crash ends the run instead of waiting for a debugger that nobody attends.
  wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug" /v Debugger /d "" /f >/dev/null || rc=1
  for dpi in 96 120 144 192; do
    echo "== at $dpi DPI"
    wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null || rc=1
    out="$(TAV_EXPECT_DPI=$dpi wine "$1" --gtest_filter="Win32Dpi*" 2>&1)" || rc=1
    echo "$out"
    grep -q "^\[  PASSED  \] [0-9]* test" <<<"$out" || rc=1
  done
  exit $rc
' dpi-tests "$1"
