#!/usr/bin/env bash
# Checks the Debian package as a packager and as an ordinary user would:
# what it installs and where, lintian, the menu entry and metainfo, the
# command line, then the installed program started by two unprivileged users
# (each gets their own private data, a draw saves there, and nothing is
# written inside the installed program folder).
#
#   tests/package/test_installed_package.sh build/lotix_8.2_amd64.deb [build/tests/make_event]
set -euo pipefail
deb=$(realpath "$1")
make_event=$(realpath "${2:-$(dirname "$deb")/tests/make_event}")
work=$(mktemp -d)
chmod 0755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$work/root
folder=$root/usr/lib/lotix
dpkg -x "$deb" "$root"

# --- what the package holds, and where ---
for item in "lx82" "Lotix抽奖软件 8.2"; do
  [[ -f "$folder/$item" && -x "$folder/$item" ]] || fail "$item missing or not executable"
done
for item in Lotix_8x_data Lotix_8x_res Lotix_8x_data/音效/停止音效; do
  [[ -d "$folder/$item" ]] || fail "folder $item missing"
done
[[ -f "$folder/per-user-data" ]] || fail "no per-user data marker beside the program"
[[ ! -e "$root/opt" ]] || fail "the package still installs under /opt"
[[ "$(readlink "$root/usr/bin/lotix")" == "../lib/lotix/lx82" ]] || fail "/usr/bin/lotix does not lead to the program"
for doc in usr/share/man/man1/lotix.1.gz usr/share/doc/lotix/copyright usr/share/doc/lotix/changelog.gz; do
  [[ -f "$root/$doc" ]] || fail "$doc missing"
done
for size in 48x48 64x64 128x128 256x256; do
  [[ -f "$root/usr/share/icons/hicolor/$size/apps/lotix.png" ]] || fail "no $size icon"
done
# No copy of the fonts Debian packages; the binaries are stripped.
if find "$root" \( -name '*.ttc' -o -name '*.ttf' -o -name 'fonts.rcc' \) | grep -q .; then fail "the package ships fonts"; fi
for program in "$folder/lx82" "$folder/Lotix抽奖软件 8.2"; do
  file "$program" | grep -q ", stripped" || fail "$program is not stripped"
done

desktop=$root/usr/share/applications/lotix.desktop
[[ -f "$desktop" ]] || fail "no desktop entry"
[[ "$(sed -n 's/^Exec=//p' "$desktop")" == "lotix" ]] || fail "the desktop entry does not start lotix"
[[ "$(sed -n 's/^Icon=//p' "$desktop")" == "lotix" ]] || fail "the desktop entry's icon is not lotix"
grep -q '^StartupWMClass=' "$desktop" || fail "the desktop entry names no window class"
desktop-file-validate "$desktop"
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" >/dev/null || { appstreamcli validate --no-net "$metainfo"; fail "metainfo does not validate"; }

# Every dependency names a package this machine has (one of each
# alternative), none twice, and the fonts are among them.
depends=$(dpkg-deb -f "$deb" Depends)
IFS=',' read -ra groups <<<"$depends"
names=()
for group in "${groups[@]}"; do
  found=no
  IFS='|' read -ra alternatives <<<"$group"
  for alternative in "${alternatives[@]}"; do
    name=$(echo "$alternative" | sed 's/(.*)//; s/[[:space:]]//g')
    names+=("$name")
    [[ "$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null)" == "install ok installed" ]] && found=yes
  done
  [[ $found == yes ]] || fail "dependency $group is not an installed package"
done
duplicates=$(printf '%s\n' "${names[@]}" | sort | uniq -d)
[[ -z "$duplicates" ]] || fail "Depends names $duplicates twice"
for font in fonts-wqy-microhei fonts-wqy-zenhei; do
  printf '%s\n' "${names[@]}" | grep -qx "$font" || fail "Depends lacks $font"
done
for program in "$folder/lx82" "$folder/Lotix抽奖软件 8.2"; do
  if ldd "$program" | grep -q "not found"; then ldd "$program" >&2; fail "$program misses libraries"; fi
done

# lintian: no error and no warning that is not overridden with a reason.
if command -v lintian >/dev/null; then
  lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt" >&2; fail "lintian reports errors or warnings"; }
  sed 's/^/  lintian: /' "$work/lintian.txt"
fi

# --- the command line answers on the terminal, without a display ---
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
out=$("${nodisplay[@]}" "$root/usr/bin/lotix" --help) || fail "--help did not exit 0"
grep -q -- "--verify" <<<"$out" || fail "--help does not document --verify"
out=$("${nodisplay[@]}" "$root/usr/bin/lotix" --version) || fail "--version did not exit 0"
grep -q "8.2" <<<"$out" || fail "--version says $out"
set +e
"${nodisplay[@]}" "$root/usr/bin/lotix" --bogus >/dev/null 2>"$work/err"; status=$?
[[ $status == 2 ]] || fail "an unknown option exited $status, not 2"
grep -q -- "--bogus" "$work/err" || fail "the refusal does not name the option"
"${nodisplay[@]}" "$root/usr/bin/lotix" >/dev/null 2>"$work/err"; status=$?
set -e
[[ $status == 1 ]] || fail "without a display lotix exited $status, not 1"
[[ -s "$work/err" ]] || fail "without a display lotix said nothing"

# --- the installed program, started by two ordinary users ---
if [[ $(id -u) -ne 0 ]]; then
  echo "PASS (partly): $(basename "$deb"); the start by other users needs root to switch users"
  exit 0
fi
snapshot() { (cd "$root" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(snapshot)

running() {  # a process that ended but was not reaped yet does not count
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [[ -n "$state" && "$state" != Z ]]
}
wait_for() {  # seconds command…: until the command succeeds
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 10; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

uid_a=40001 uid_b=40002
for uid in $uid_a $uid_b; do
  mkdir -m 0700 "$work/home-$uid" "$work/runtime-$uid"
  chown "$uid:$uid" "$work/home-$uid" "$work/runtime-$uid"
done
user_session() {  # uid: the command prefix of an ordinary user's session on our X display
  session=(setpriv --reuid="$1" --regid="$1" --clear-groups env -i PATH=/usr/bin:/bin HOME="$work/home-$1"
           XDG_RUNTIME_DIR="$work/runtime-$1" DISPLAY="$DISPLAY" LANG=C.UTF-8)
}
as_user() {  # uid command…
  user_session "$1"
  shift
  "${session[@]}" "$@"
}

Xvfb_display=:$((90 + RANDOM % 100))
Xvfb "$Xvfb_display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$Xvfb_display
wait_for 10 xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
chmod 0777 /tmp/.X11-unix 2>/dev/null || true

data_of() { echo "$work/home-$1/.local/share/lotix/Lotix_8x_data"; }
start_program() {  # uid: starts the installed lotix, waits for its stage window
  # exec all the way down: the pid we keep is lotix's own (its watchdog).
  user_session "$1"
  (exec "${session[@]}" "$root/usr/bin/lotix") >"$work/lotix-$1.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  wait_for 20 xdotool search --class lx82 >/dev/null 2>&1 || { cat "$work/lotix-$1.log" >&2; fail "no window of lotix for user $1"; }
  sleep 2
}
stop_program() {
  kill -TERM "$program_pid"
  wait_for 10 bash -c "! kill -0 $program_pid 2>/dev/null" || fail "lotix did not end on SIGTERM"
  local status=0
  wait "$program_pid" || status=$?
  [[ $status == 0 ]] || fail "lotix ended with $status after SIGTERM, not 0"
}
red_share() {  # how much of the screen is the stage's red
  import -display "$DISPLAY" -window root "$1" 2>/dev/null
  convert "$1" -fx '(r>0.45 && g<0.35 && b<0.35) ? 1 : 0' -resize 1x1 -format '%[fx:int(100*r)]' info:
}

for uid in $uid_a $uid_b; do
  start_program $uid
  data=$(data_of $uid)
  [[ -d "$data/音效/停止音效" ]] || fail "user $uid got no data folder filled from the defaults"
  [[ "$(stat -c %a "$(dirname "$data")")" == 700 ]] || fail "user $uid's data are readable by others"
  [[ "$(stat -c %u "$data")" == "$uid" ]] || fail "user $uid's data folder is not theirs"
  share=$(red_share "$work/stage-$uid.png")
  ((share > 40)) || fail "user $uid does not see the stage (only $share % red: a message in front?)"
  ls "$work/runtime-$uid" | grep -q LotixMain_Mutex || fail "user $uid's single-instance lock is not their own"
  stop_program
done
[[ "$(stat -c %u "$(data_of $uid_b)")" == "$uid_b" ]] || fail "the second user shares the first one's data"
if as_user $uid_b cat "$(data_of $uid_a)/音效/音效设置.lx8" >/dev/null 2>&1 ||
   as_user $uid_b ls "$(data_of $uid_a)" >/dev/null 2>&1; then
  fail "one user can read another's data"
fi

# The launcher (the menu's old entry point) finds everything, starts lx82
# detached in its own current folder and ends at once.
running_lx82() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    [[ "$(readlink "$exe" 2>/dev/null)" == "$folder/lx82" ]] && { basename "$(dirname "$exe")"; return 0; }
  done
  return 1
}
mkdir -m 0755 "$work/cwd"
(cd "$work/cwd" && timeout 20 setpriv --reuid=$uid_a --regid=$uid_a --clear-groups env -i PATH=/usr/bin:/bin \
  HOME="$work/home-$uid_a" XDG_RUNTIME_DIR="$work/runtime-$uid_a" DISPLAY="$DISPLAY" "$folder/Lotix抽奖软件 8.2") ||
  fail "the launcher did not end with 0"
wait_for 5 running_lx82 >/dev/null || fail "the launcher started no lx82"
pid=$(running_lx82)
[[ "$(readlink "/proc/$pid/cwd")" == "$work/cwd" ]] || fail "lx82 does not run in the launcher's current folder"
sleep 3
running "$pid" || fail "lx82 started by the launcher ended at once"
kill -TERM "$pid"
wait_for 10 bash -c "! kill -0 $pid 2>/dev/null" || fail "lx82 did not end on SIGTERM"

# A draw as the first user: an event prepared, started, rolled and stopped
# with the keys; the stop is saved in that user's data folder.
mkdir -m 0755 "$work/bin"
cp "$make_event" "$work/bin/"
as_user $uid_a "$work/bin/make_event" "$folder" >/dev/null || fail "could not prepare the event"
core=$(data_of $uid_a)/核心/核心数据.lx8
sum_before=$(md5sum <"$core")
start_program $uid_a
window=$(xdotool search --class lx82 | head -1)
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
# Space starts the event, rolls, and (after the shortest roll the
# anti-mis-press settings allow, 5 s) stops.
xdotool key --window "$window" space
sleep 1.5
xdotool key --window "$window" space
sleep 6
xdotool key --window "$window" space
wait_for 10 bash -c "[[ \"\$(md5sum <'$core')\" != '$sum_before' ]]" || fail "the stop was not saved in the user's data folder"
record=$(ls "$(data_of $uid_a)"/核心/抽奖记录_*.jsonl 2>/dev/null | head -1)
[[ -n "$record" ]] || fail "no draw record in the user's data folder"
wait_for 5 grep -q '"type":"stop"' "$record" || fail "the draw record has no stop: the keys did not draw"
cp "$work/stage-$uid_a.png" "${LOTIX_SNAPSHOT_DIR:-$work}/installed-stage.png" 2>/dev/null || true
import -display "$DISPLAY" -window root "${LOTIX_SNAPSHOT_DIR:-$work}/installed-draw.png" 2>/dev/null || true
stop_program

# Nothing of the program's outside its data folder in the users' homes.
for uid in $uid_a $uid_b; do
  stray=$(cd "$work/home-$uid" && find . -mindepth 1 \( -path ./.local -o -path ./.local/share -o -path './.local/share/lotix*' \) -prune -o -print)
  [[ -z "$stray" ]] || fail "user $uid's home got files outside the data folder: $stray"
done
[[ "$(snapshot)" == "$before" ]] || { diff <(echo "$before") <(snapshot) >&2; fail "something was written inside the installed program"; }
echo "PASS: $(basename "$deb") installs, starts for each user with their own data, and saves a draw there"
