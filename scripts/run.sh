#!/usr/bin/env bash
# Command (1): set up, build and open the host on the embedded database.
# Extra arguments go to the host (for example --screenshot shot.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  echo "run: no display found, running off screen"
fi
exec build/bin/palun-host "$@"
