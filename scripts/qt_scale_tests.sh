#!/usr/bin/env bash
# Runs the Qt host's scale tests on a virtual X display, as a client's desktop at 100 %, 150 %
# and 200 % (QT_SCALE_FACTOR) and one whose Xft.dpi is 144 (what desktop settings write for
# 150 %): each in a fresh process. Fails unless every run ends with GoogleTest's summary of a pass.
#   qt_scale_tests.sh tav_qt_host_tests
set -euo pipefail
if [ -z "${TAV_SCALE_DISPLAY:-}" ]; then
  # -noreset: the server keeps the X resources set below when its last client leaves.
  exec env TAV_SCALE_DISPLAY=1 xvfb-run -a -s "-noreset -screen 0 3840x2160x24" bash "$0" "$@"
fi
tests="$1"
rc=0
run() {  # expected ratio, then the environment of the run
  local ratio="$1"; shift
  echo "== at a device pixel ratio of $ratio ($*)"
  local out
  out="$(env "$@" QT_QPA_PLATFORM=xcb TAV_EXPECT_SCALE="$ratio" "$tests" --gtest_filter='QtScale.*' 2>&1)" || rc=1
  echo "$out"
  grep -q '^\[  PASSED  \] [0-9]* test' <<<"$out" || rc=1
}
run 1 QT_SCALE_FACTOR=1
run 1.5 QT_SCALE_FACTOR=1.5
run 2 QT_SCALE_FACTOR=2
# The X resources Qt reads its DPI from, written as xrdb writes them (a tab after the colon,
# which Qt's reader expects); no scale factor of Qt's own.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t144')"
run 1.5 TAV_XFT=144
exit "$rc"
