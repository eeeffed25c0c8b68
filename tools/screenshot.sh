#!/usr/bin/env bash
# Remakes the README's picture of the main window, headless, from the picture
# test of a computed two-level design.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
shots=$(mktemp -d)
TALLWICK_SHOTS="$shots" QT_QPA_PLATFORM=offscreen \
  build/tests/app/mainwindow/design_screens_test --gtest_filter='*TwoLevelMeans*'
cp "$shots/tallwick_two_level_means.png" docs/main-window.png
rm -rf "$shots"
