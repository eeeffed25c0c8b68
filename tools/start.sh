#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no
# benchmarks) and starts Tallwick.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Tallwick needs a graphical display, and none is set (DISPLAY is empty)." >&2
  echo "Start it from a desktop session, or under a virtual one: xvfb-run -a bash tools/start.sh" >&2
  exit 1
fi
bash tools/deps.sh --program
bash tools/build.sh tallwick
echo "Starting Tallwick..."
exec build/app/tallwick "$@"
