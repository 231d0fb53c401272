#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
./tools/build.sh
program="build/program/lx82"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: starting under xvfb-run (a virtual screen of 1920x1080)."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$program"
fi
exec "$program"
