#!/usr/bin/env bash
# A private PulseAudio server with two null sinks ("Lotix-A", the default, and
# "Lotix-B"), so the sound tests have real output devices whose monitors they
# can record. Runs in per-user mode with its runtime folder in a fresh
# temporary folder (also as root), apart from any other sound server.
#
#   eval "$(tools/sound_server.sh start)"   # exports XDG_RUNTIME_DIR and LOTIX_SOUND_SERVER
#   tools/sound_server.sh stop              # stops it and removes the folder
set -euo pipefail

case "${1:-}" in
  start)
    command -v pulseaudio >/dev/null || { echo "echo 'note: pulseaudio missing; sound tests skip' >&2"; exit 0; }
    dir=$(mktemp -d /tmp/lotix-sound.XXXXXX)
    if XDG_RUNTIME_DIR=$dir HOME=$dir pulseaudio --daemonize=yes --exit-idle-time=-1 --system=false -n \
        --disallow-exit --log-target=file:"$dir/log" \
        --load="module-native-protocol-unix auth-anonymous=1" \
        --load="module-null-sink sink_name=lotix_a sink_properties=device.description=Lotix-A" \
        --load="module-null-sink sink_name=lotix_b sink_properties=device.description=Lotix-B" \
        2>/dev/null; then
      XDG_RUNTIME_DIR=$dir HOME=$dir pactl set-default-sink lotix_a >/dev/null 2>&1 || true
      echo "export XDG_RUNTIME_DIR=$dir LOTIX_SOUND_SERVER=$dir"
    else
      rm -rf "$dir"
      echo "echo 'note: pulseaudio did not start; sound tests skip' >&2"
    fi
    ;;
  stop)
    dir=${LOTIX_SOUND_SERVER:-}
    [[ -n "$dir" && -d "$dir" ]] || exit 0
    XDG_RUNTIME_DIR=$dir HOME=$dir pulseaudio --kill 2>/dev/null || true
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
