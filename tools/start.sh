#!/usr/bin/env bash
# Installs what is missing, builds and starts Tallwick.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
bash tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Tallwick needs a graphical display, and none is set (DISPLAY is empty)." >&2
  echo "Start it from a desktop session, or under a virtual one: xvfb-run -a bash tools/start.sh" >&2
  exit 1
fi
exec build/app/tallwick "$@"
