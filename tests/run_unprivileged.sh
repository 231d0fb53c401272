#!/usr/bin/env bash
# Runs a test program as nobody. As root the permission bits stop nothing, so
# the tests of access denied and of repairing one's own items skip; ctest runs
# them again through this script. Exits 77 (skipped) when not root: then the
# plain entry has already run them unprivileged.
set -euo pipefail
program=$1
shift
if [[ $(id -u) -ne 0 ]]; then
  echo "not root: the plain entry runs unprivileged"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
mkdir -m 0700 "$work/home" "$work/tmp" "$work/runtime"
chown nobody:nogroup "$work/home" "$work/tmp" "$work/runtime"
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

# The build folder may sit below a folder nobody cannot enter: then a copy runs.
if ! "${as_nobody[@]}" test -r "$program" -a -x "$program"; then
  echo "note: nobody cannot run $program in place; running a copy"
  mkdir -m 0755 "$work/bin"
  cp "$program" "$work/bin/"
  program="$work/bin/$(basename "$program")"
  chmod 0755 "$program"
fi

"${as_nobody[@]}" env -i PATH="$PATH" HOME="$work/home" TMPDIR="$work/tmp" \
  XDG_RUNTIME_DIR="$work/runtime" LANG="${LANG:-C.UTF-8}" \
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" LOTIX_SOURCE_DIR="${LOTIX_SOURCE_DIR:-}" \
  "$program" "$@"
