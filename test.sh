#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
python3 tools/check_layers.py   # includes point down the layers
./tools/build.sh

# A private PulseAudio server with two null sinks gives the sound tests real
# output devices to play on and record from; it goes when the script ends.
eval "$(./tools/sound_server.sh start)"
trap './tools/sound_server.sh stop' EXIT

export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j2 "$@")

# The Debian package, installed into a temporary root and started from there.
(cd build && cpack -G DEB >/dev/null)
bash tests/package/test_installed_package.sh "$(ls -t build/lotix_*.deb | head -1)"

# A short fuzzing smoke of every loader that reads outside input (clang build
# into build-fuzz/); LOTIX_FUZZ_SECONDS=0 skips it.
seconds=${LOTIX_FUZZ_SECONDS:-30}
if ((seconds > 0)); then
  ./tools/fuzz.sh "$seconds"
fi
