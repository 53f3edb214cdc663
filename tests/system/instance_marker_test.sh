#!/usr/bin/env bash
# One running copy per user, as the programs are started:
#   a) korvalinx-demo: a second start by the same user ends at once with
#      status 0 and says why on standard error, in one line; another user's
#      start is not held back;
#   b) korvalinx started through sudo goes on as the user who started it, and
#      the marker is that user's: that user's running copy holds the start
#      back, root's own start is not held back.
# A copy holds its marker once its socket is listed in /proc/net/unix. Copies
# that run are ended by the test.
# Needs root (other users, sudo's way of starting); skipped otherwise.
#
# usage: instance_marker_test.sh KORVALINX_DEMO KORVALINX
set -uo pipefail

demo=$1
program=$2
skip=77
user=65534 # nobody

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: needs root to start other users' processes"
  exit $skip
fi
for tool in Xvfb setpriv; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit $skip
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/korvalinx-instance.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A copy of a program in a folder of its own, named with random characters
# where the instance name is taken from, so that no other run meets it.
# Prints the copy's path; its instance name is in $work/NAME.name.
copy_program() {
  local dir="$work/$1" tag
  mkdir -m 755 "$dir"
  tag=$(od -An -N4 -tx4 /dev/urandom | tr -d ' \n')
  install -o root -g root -m 755 "$2" "$dir/$(basename "$2")-$tag.run"
  echo "${tag^^}" >"$work/$1.name"
  echo "$dir/$(basename "$2")-$tag.run"
}

# holds UID NAME: true once a process of the user UID holds the marker NAME
# (within a minute).
holds() {
  for _ in $(seq 600); do
    grep -q " @korvalinx-instance-$1-$2\$" /proc/net/unix && return 0
    sleep 0.1
  done
  return 1
}

# start LABEL COMMAND...: starts the command in the background, its standard
# error in $work/LABEL.err; the pid is in $last.
start() {
  local label=$1
  shift
  "$@" >/dev/null 2>"$work/$label.err" &
  last=$!
  pids+=("$last")
}

# expect_held_back LABEL PROGRAM_FILE COMMAND...: the command ends within a
# minute with status 0, and its standard error is the one line that says why.
expect_held_back() {
  local label=$1 file=$2
  shift 2
  timeout 60 "$@" >/dev/null 2>"$work/$label.err"
  local status=$?
  [ "$status" = 0 ] || fail "$label: exit status $status, expected 0"
  local expected="$file: another copy is already running for this user"
  if [ "$(cat "$work/$label.err")" != "$expected" ]; then
    fail "$label: expected the one line '$expected' on standard error, found:"
    cat "$work/$label.err"
  fi
}

as_user=(setpriv --reuid "$user" --regid "$user" --clear-groups --)
# Each user's runtime folder, inside the work folder: the toolkit makes one in
# /tmp where none is given.
install -d -m 700 -o "$user" "$work/runtime-$user"
install -d -m 700 "$work/runtime-0"

# a) The demo, on the offscreen platform.
demo_copy=$(copy_program demo "$demo")
demo_name=$(cat "$work/demo.name")
demo_session=(QT_QPA_PLATFORM=offscreen HOME=/nonexistent ASAN_OPTIONS=detect_leaks=0)
for_user=(XDG_RUNTIME_DIR="$work/runtime-$user")
for_root=(XDG_RUNTIME_DIR="$work/runtime-0")
start demo-first env -i "${demo_session[@]}" "${for_user[@]}" "${as_user[@]}" "$demo_copy"
if holds "$user" "$demo_name"; then
  expect_held_back demo-second "$(basename "$demo_copy")" \
    env -i "${demo_session[@]}" "${for_user[@]}" "${as_user[@]}" "$demo_copy"
  start demo-root env -i "${demo_session[@]}" "${for_root[@]}" "$demo_copy"
  holds 0 "$demo_name" || fail "demo-root: another user's copy held it back: $(cat "$work/demo-root.err")"
else
  fail "demo-first: took no marker: $(cat "$work/demo-first.err")"
fi

# b) The real-port program through sudo, on a display of our own. Where the
# tests run there is no parallel port: a copy that is not held back shows its
# refusal and waits.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac 3>"$work/display" 2>"$work/xvfb.log" &
pids+=("$!")
for _ in $(seq 600); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if ! [ -s "$work/display" ]; then
  fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  exit 1
fi
session=(DISPLAY=":$(head -1 "$work/display")" HOME=/nonexistent LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0)
sudo_for_user=(HOME=/root USER=root SUDO_UID="$user" SUDO_GID="$user" SUDO_USER=nobody)
real_copy=$(copy_program real "$program")
real_name=$(cat "$work/real.name")
start real-first env -i "${session[@]}" "${for_user[@]}" "${as_user[@]}" "$real_copy"
if holds "$user" "$real_name"; then
  expect_held_back real-sudo "$(basename "$real_copy")" \
    env -i "${session[@]}" "${sudo_for_user[@]}" "${for_user[@]}" SUDO_COMMAND="$real_copy" \
    "$real_copy"
  start real-root env -i "${session[@]}" "${for_root[@]}" HOME=/root USER=root "$real_copy"
  holds 0 "$real_name" || fail "real-root: another user's copy held it back: $(cat "$work/real-root.err")"
else
  fail "real-first: took no marker: $(cat "$work/real-first.err")"
fi

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "instance marker: all checks passed"
