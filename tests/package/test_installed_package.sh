#!/usr/bin/env bash
# Installs the Debian package into a temporary root (dpkg -x) and starts what
# it installed: the launcher, which must start the installed lx82 and end,
# and lx82, which must keep running offscreen until we end it.
#
#   tests/package/test_installed_package.sh build/lotix_8.2_amd64.deb
set -euo pipefail
deb=$(realpath "$1")
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$work/root
folder=$root/opt/lotix
dpkg -x "$deb" "$root"

# What the package holds.
for item in "lx82" "Lotix抽奖软件 8.2"; do
  [[ -f "$folder/$item" && -x "$folder/$item" ]] || fail "$item missing or not executable"
done
for item in Lotix_8x_data Lotix_8x_res Lotix_8x_tools Lotix_8x_data/音效/停止音效; do
  [[ -d "$folder/$item" ]] || fail "folder $item missing"
done
desktop=$root/usr/share/applications/lotix.desktop
[[ -f "$desktop" ]] || fail "no desktop entry"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ "$exec_line" == "\"/opt/lotix/Lotix抽奖软件 8.2\"" ]] || fail "desktop entry starts $exec_line, not the launcher"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f "$root/usr/share/pixmaps/$icon.png" ]] || fail "icon $icon not installed"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi

# Every dependency names a package this machine has (one of each alternative).
IFS=',' read -ra groups <<<"$(dpkg-deb -f "$deb" Depends)"
for group in "${groups[@]}"; do
  found=no
  IFS='|' read -ra alternatives <<<"$group"
  for alternative in "${alternatives[@]}"; do
    name=$(echo "$alternative" | sed 's/(.*)//; s/[[:space:]]//g')
    [[ "$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null)" == "install ok installed" ]] && found=yes
  done
  [[ $found == yes ]] || fail "dependency $group is not an installed package"
done
for program in "$folder/lx82" "$folder/Lotix抽奖软件 8.2"; do
  if ldd "$program" | grep -q "not found"; then ldd "$program" >&2; fail "$program misses libraries"; fi
done

# Started offscreen, with a temp folder of its own (the single-instance lock
# lives there) and from an unrelated current folder.
mkdir "$work/tmp" "$work/cwd"
mkdir -m 0700 "$work/runtime"
export TMPDIR=$work/tmp QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime
cd "$work/cwd"

# The installed lx82 whose process runs now, if any.
running_lx82() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    [[ "$(readlink "$exe" 2>/dev/null)" == "$folder/lx82" ]] && { basename "$(dirname "$exe")"; return 0; }
  done
  return 1
}
running() {  # a process that ended but was not reaped yet does not count
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [[ -n "$state" && "$state" != Z ]]
}
alive_for() {  # pid seconds: still running after that long
  local pid=$1 i
  for ((i = 0; i < $2 * 10; i++)); do
    running "$pid" || return 1
    sleep 0.1
  done
}

# The launcher finds everything, starts lx82 detached and ends at once.
timeout 20 "$folder/Lotix抽奖软件 8.2" || fail "the launcher did not end with 0 (status $?)"
pid=""
for ((i = 0; i < 50; i++)); do
  pid=$(running_lx82) && break
  sleep 0.1
done
[[ -n "$pid" ]] || fail "the launcher started no lx82"
pids+=("$pid")
[[ "$(readlink "/proc/$pid/cwd")" == "$work/cwd" ]] || fail "lx82 does not run in the launcher's current folder"
alive_for "$pid" 5 || fail "lx82 started by the launcher ended at once"
kill "$pid"
wait_gone() { for ((i = 0; i < 100; i++)); do running "$1" || return 0; sleep 0.1; done; return 1; }
wait_gone "$pid" || fail "lx82 did not end on SIGTERM"

# lx82 on its own, its output kept: running after the start-up, and past
# the single-instance test (its lock in our temp folder).
"$folder/lx82" >"$work/lx82.log" 2>&1 &
pid=$!
pids+=("$pid")
alive_for "$pid" 8 || { cat "$work/lx82.log" >&2; fail "the installed lx82 ended during start-up"; }
ls "$work/tmp" | grep -q LotixMain_Mutex || fail "lx82 runs without its single-instance lock"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "PASS: $(basename "$deb") installs and starts"
