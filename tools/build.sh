#!/usr/bin/env bash
# Configures and builds into build/ with every core: the targets named on the
# command line (tools/start.sh names the program alone), or all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "Configuring..."
if ! out=$(cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo 2>&1); then
  echo "$out" >&2
  exit 1
fi
targets=("$@")
steps=$(ninja -C build -t commands "${targets[@]}" | wc -l)
echo "Building ${targets[*]:-everything} ($steps targets)..."
cmake --build build --parallel "$(nproc)" ${targets[@]:+--target "${targets[@]}"}
