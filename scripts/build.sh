#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (Ninja, ccache when present).
# With "configure" or "compile" it does only that step (the test command times each).
set -euo pipefail
cd "$(dirname "$0")/.."
step=${1:-all}
if [ "$step" != compile ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ "$step" != configure ]; then
  cmake --build build --parallel "$(nproc)"
fi
