#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
python3 tools/check_layers.py   # includes point down the layers
./tools/build.sh

# A PulseAudio null sink gives the audio tests real output devices.
if command -v pulseaudio >/dev/null && ! pulseaudio --check 2>/dev/null; then
  pulseaudio --start --exit-idle-time=-1 --system=false -n \
    --load="module-null-sink sink_name=lotix_null" --load=module-native-protocol-unix \
    >/dev/null 2>&1 || echo "note: pulseaudio did not start; audio tests use the default device"
fi

export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j2 "$@")

# A short fuzzing smoke of every loader that reads outside input (clang build
# into build-fuzz/); LOTIX_FUZZ_SECONDS=0 skips it.
seconds=${LOTIX_FUZZ_SECONDS:-30}
if ((seconds > 0)); then
  ./tools/fuzz.sh "$seconds"
fi
