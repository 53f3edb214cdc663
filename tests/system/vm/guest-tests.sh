#!/bin/bash
# The cases of the real-kernel system test, run as the first process of the
# test machine (tests/system/vm/init hands over to it). The machine has
# QEMU's PC parallel port at 0x378; the host's root is this machine's root,
# read-only, with /tmp and /run its own.
#
# /run/results/stage/config names the program under test and the helpers.
# Each case leaves CASE.status (its exit status, 0 passed) and CASE.log in
# /run/results; the run ends with /run/results/done and the machine powers
# off.
#
# QEMU's port: the control register reads bits 0xC0 as set, the extended
# control register is not there (reads 0xFF), the data lines read 0xFF in
# input mode.
set -u
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
export LANG=C.UTF-8
results=/run/results
# shellcheck source=/dev/null
. "$results/stage/config" # PROGRAM PORT_REACH CLOSE_WINDOW MODULES
: "${PROGRAM:?}" "${PORT_REACH:?}" "${CLOSE_WINDOW:?}" "${MODULES:?}"

hex() {
  printf '0x%x' "$1"
}
base=0x378
control=$(hex $((base + 2)))
extended=$(hex $((base + 0x402)))
user=65534 # nobody
lp=$(getent group lp | cut -d: -f3)
none=0000000000000000
work=/tmp/cases

mkdir -p /dev/shm /dev/pts
ln -sf /proc/self/fd /dev/fd
mount -t tmpfs -o mode=1777 shm /dev/shm
mount -t devpts devpts /dev/pts
mkdir -p "$work"

# ---- the machine

# The control register, in decimal, read from the port itself.
control_register() {
  dd if=/dev/port bs=1 skip=$((control)) count=1 2>/dev/null | od -An -tu1 | tr -d ' '
}

# Standard mode, whatever the case before left: each case starts from it.
standard_mode() {
  printf '\0' | dd of=/dev/port bs=1 seek=$((control)) count=1 2>/dev/null
}

input_mode() {
  local value
  value=$(control_register)
  [ -n "$value" ] && [ $((value & 0x20)) -ne 0 ]
}

load_parport() {
  local module
  for module in parport parport_pc ppdev; do
    /bin/busybox insmod "$MODULES/$module.ko" || return 1
  done
  # What udev's rule would do: the port device belongs to the group lp.
  for _ in $(seq 50); do
    [ -e /dev/parport0 ] && break
    sleep 0.1
  done
  chgrp lp /dev/parport0 && chmod 660 /dev/parport0
}

# A display of its own for the cases; its number in $display, its server's pid
# in $xvfb.
display=
xvfb=
start_display() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac 3>"$work/display" \
    2>>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || return 1
  display=":$(head -1 "$work/display")"
  session[0]=DISPLAY=$display
}

# ---- one case

# Within a case: a failed check is noted in the case's log, the case goes on.
failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

# until_true SECONDS COMMAND...: true once the command is, false after the time.
until_true() {
  local tenths=$(($1 * 10))
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# A copy of the program in a folder of its own that the user may write, so its
# settings file is made beside it.
copy_program() {
  local dir=$work/$1
  mkdir -p "$dir"
  chown "$user:$user" "$dir"
  install -o root -g root -m 755 "$PROGRAM" "$dir/korvalinx"
  echo "$dir/korvalinx"
}

# The first window of process $1 whose name matches $2, within $3 seconds.
window_of() {
  local pid=$1 name=$2 seconds=$3 window
  for _ in $(seq $((seconds * 10))); do
    window=$(DISPLAY=$display xdotool search --all --pid "$pid" --name "$name" 2>/dev/null |
      head -1)
    if [ -n "$window" ]; then
      echo "$window"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

press_return() {
  DISPLAY=$display timeout 30 xdotool windowfocus --sync "$1" key Return 2>/dev/null
}

close_request() {
  DISPLAY=$display timeout 60 python3 "$CLOSE_WINDOW" "$1"
}

running() {
  kill -0 "$1" 2>/dev/null
}

ended() {
  ! running "$1"
}

# Waits up to $2 seconds for process $1 (a child of this shell) to end and
# sets $exit_status; kills it when it does not, and $exit_status says so.
exit_status=
finish() {
  local pid=$1 seconds=$2
  if ! until_true "$seconds" ended "$pid"; then
    kill -9 "$pid" 2>/dev/null
    wait "$pid"
    exit_status="killed: still running after $seconds s"
    return
  fi
  wait "$pid"
  exit_status=$?
}

# Identity and capabilities of every thread of process $1, one line each.
thread_states() {
  local status
  for status in /proc/"$1"/task/*/status; do
    echo "$(basename "$(dirname "$status")"):" \
      "$(grep -E '^(Uid|Gid|Groups|CapInh|CapPrm|CapEff|CapAmb|NoNewPrivs):' "$status" |
        tr -s '\t ' ' ' | tr '\n' ';')"
  done
}

# Every thread of process $1 has field $2 equal to $3.
every_thread() {
  local pid=$1 field=$2 value=$3 status line
  for status in /proc/"$pid"/task/*/status; do
    line=$(grep "^$field:" "$status" | tr -s '\t ' ' ')
    if [ "$line" != "$field: $value" ] && [ "$line" != "$field: $value " ]; then
      echo "  thread $(basename "$(dirname "$status")"): '$line'"
      return 1
    fi
  done
}

# Runs port_reach on every thread of process $1 at the ports that follow (by
# default the port's registers, 0xcf8 and 0x80); its lines "TID PORT reached
# VALUE" or "TID PORT fault" go to $probe_file.
probe_file=
probe() {
  local target=$1
  shift
  [ $# -gt 0 ] || set -- $base "$control" "$extended" 0xcf8 0x80
  probe_file=$work/probe.$target
  "$PORT_REACH" "$target" "$@" >"$probe_file"
}

# Every probed thread had outcome $2 ("reached" or "fault") at port $1.
every_probed_thread() {
  local port=$1 outcome=$2 threads
  threads=$(cut -d' ' -f1 "$probe_file" | sort -u | wc -l)
  [ "$threads" -gt 0 ] &&
    [ "$(awk -v p="$port" -v o="$outcome" '$2 "" == p "" && $3 == o' "$probe_file" | wc -l)" = "$threads" ]
}

settings_saved() {
  [ -s "$1" ] && grep -q '^txtInputPort=' "$1"
}

# The read time the window measured, as it saved it.
read_time() {
  sed -n 's/^txtGranularity=//p' "$1" 2>/dev/null
}

# What a user's session hands the program (the display is known once it runs).
session=(DISPLAY= HOME=/nonexistent LANG=C.UTF-8 "XDG_RUNTIME_DIR=/run/user/$user")
mkdir -p /run/user
mkdir -m 700 "/run/user/$user"
chown "$user:$user" "/run/user/$user"

# run_as HOW PROGRAM: starts the program as HOW says (member: a user in lp;
# outsider: a user in no group; sudo: root for that user, as sudo starts it);
# its pid in $pid, its standard output and error in $work/$label.out and .err.
pid=
run_as() {
  local how=$1 program=$2 prefix
  case $how in
    member) prefix=(setpriv --reuid "$user" --regid "$user" --groups "$lp" --) ;;
    outsider) prefix=(setpriv --reuid "$user" --regid "$user" --clear-groups --) ;;
    sudo)
      prefix=(env HOME=/root USER=root "SUDO_UID=$user" "SUDO_GID=$user" SUDO_USER=nobody
        SUDO_COMMAND="$program")
      ;;
  esac
  env -i "${session[@]}" "${prefix[@]}" "$program" >"$work/$label.out" 2>"$work/$label.err" &
  pid=$!
}

not() {
  ! "$@"
}

main_window() {
  window_of "$1" '^Korvalinx$' 120
}

# True when process $1 holds a descriptor of a parport device or of /dev/port.
port_descriptor() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    case $(readlink "$fd") in
      /dev/parport* | /dev/port) return 0 ;;
    esac
  done
  return 1
}

# Chooses Help, Help in window $1 from the keyboard: Alt puts the menu bar
# into keyboard mode at File, two steps right reach Help (past Settings), Down
# opens it at About, the next Down is Help.
help_help() {
  local key
  DISPLAY=$display timeout 30 xdotool windowfocus --sync "$1" 2>/dev/null || return 1
  for key in alt Right Right Down Down Return; do
    DISPLAY=$display timeout 10 xdotool key "$key" || return 1
    sleep 0.5
  done
}

# The PATH that a privileged start keeps, whatever it was given.
fixed_path=/usr/local/bin:/usr/bin:/bin

# A program that Korvalinx starts has no way to the port. In window $1 of the
# program $2 (process $pid, started as $3 says: direct or ppdev), Help, Help
# starts xdg-open with the help text beside the program; here xdg-open is a
# script that notes its pid and waits to be released, put first on the fixed
# PATH by a folder mounted over /usr/local/bin until it ends. The viewer
# faults at the port's registers and holds no port descriptor and no
# capability, while the program itself reaches the port (direct) or holds
# its device (ppdev).
viewer_without_port_access() {
  local window=$1 program=$2 way=$3 viewers viewer
  echo "The help text." >"$(dirname "$program")/korvalinx.txt"
  viewers=$work/$label.viewer
  mkdir -p "$viewers/bin"
  chmod 1777 "$viewers"
  mkfifo -m 666 "$viewers/release"
  # The viewer's own $$ and $1, not this shell's.
  # shellcheck disable=SC2016
  printf '#!/bin/sh\necho "$$ $1" >%s/started.new && mv %s/started.new %s/started\nread -r _ <%s/release\n' \
    "$viewers" "$viewers" "$viewers" "$viewers" >"$viewers/bin/xdg-open"
  chmod 755 "$viewers/bin/xdg-open"
  if ! mount --bind "$viewers/bin" /usr/local/bin; then
    check "the viewer is put first on the PATH" false
    return
  fi
  sleep 4 # the splash's calibration
  check "Help, Help is chosen" help_help "$window"
  check "the viewer starts" until_true 30 test -s "$viewers/started"
  viewer=$(cut -d' ' -f1 "$viewers/started" 2>/dev/null)
  check "the viewer is given the help text" \
    grep -qx "[0-9]* $(dirname "$program")/korvalinx.txt" "$viewers/started"
  if [ -n "$viewer" ]; then
    echo "viewer $viewer: $(thread_states "$viewer")"
    check "the viewer's port reach is probed" probe "$viewer"
    cat "$probe_file"
    check "  the viewer does not reach the data register" every_probed_thread $base fault
    check "  nor the control register" every_probed_thread "$control" fault
    check "  nor the extended control register" every_probed_thread "$extended" fault
    ls -l "/proc/$viewer/fd"
    check "the viewer holds no port descriptor" not port_descriptor "$viewer"
    check "the viewer runs as $user" every_thread "$viewer" Uid "$user $user $user $user"
    check "the viewer has no permitted capability" every_thread "$viewer" CapPrm $none
    check "the viewer has no effective capability" every_thread "$viewer" CapEff $none
  fi
  if [ "$way" = direct ]; then
    check "the program's port reach is probed again" probe "$pid" $base
    check "  while the program reaches the data register" every_probed_thread $base reached
  else
    check "while the program holds the port's device" port_descriptor "$pid"
  fi
  check "the viewer is released" timeout 10 sh -c "echo >'$viewers/release'"
  [ -n "$viewer" ] && check "the viewer ends" until_true 10 ended "$viewer"
  umount -l /usr/local/bin
}

# ---- the cases
# Each runs as $label, the case's name: its copy of the program lies in
# $work/$label, its standard output and error in $work/$label.out and .err.

# Dismisses every window of process $1 named $2 with Return, within 30 s.
confirm() {
  local pid=$1 name=$2 box
  for _ in $(seq 30); do
    box=$(DISPLAY=$display xdotool search --all --pid "$pid" --name "$name" 2>/dev/null | head -1)
    [ -z "$box" ] && return 0
    press_return "$box"
    sleep 1
  done
  return 1
}

# Once the splash has gone (the read time is measured then), sends window $1
# a close request and checks the close sequence: status 0, standard mode,
# the settings in $2 saved; prints the read time of the way $3 names.
close_and_check() {
  local window=$1 settings=$2 way=$3
  sleep 4
  check "the close request is sent" close_request "$window"
  finish "$pid" 60
  check "ends with status 0 (status $exit_status)" [ "$exit_status" = 0 ]
  check "standard mode after the close (control $(control_register))" not input_mode
  check "the settings are saved" settings_saved "$settings"
  echo "read time ($way): $(read_time "$settings")"
}

# No parallel port at all: the refusal, in a box and on standard error; the
# program ends once it is confirmed.
case_refusal() {
  local program box
  program=$(copy_program "$label")
  run_as outsider "$program"
  box=$(window_of "$pid" 'Error setting IO permissions' 120)
  check "the refusal is shown" [ -n "$box" ]
  check "the refusal is on standard error" grep -q 'found no parallel port that it may use' \
    "$work/$label.err"
  [ -n "$box" ] && check "the refusal is confirmed" confirm "$pid" 'Error setting IO permissions'
  finish "$pid" 10
  check "ends with status 0 once confirmed (status $exit_status)" [ "$exit_status" = 0 ]
}

# The parport device as a member of lp: input mode while open, standard mode
# after a close request, the settings saved; no direct port access at all, and
# the help viewer it starts holds no port descriptor.
case_ppdev_member() {
  local program window settings
  program=$(copy_program "$label")
  settings=$(dirname "$program")/korvalinx.ini
  session+=("PATH=$fixed_path") # where the help viewer is found
  run_as member "$program"
  window=$(main_window "$pid")
  check "the window opens" [ -n "$window" ]
  check "says it uses the parport device" \
    grep -q 'port access: /dev/parport0 (ppdev), port base 0x378' "$work/$label.err"
  check "input mode while open" until_true 30 input_mode
  check "the threads' port reach is probed" probe "$pid"
  check "  no thread reaches the port's registers directly" every_probed_thread $base fault
  check "  no thread reaches 0xcf8" every_probed_thread 0xcf8 fault
  viewer_without_port_access "$window" "$program" ppdev
  close_and_check "$window" "$settings" "parport device"
}

# The parport device outside lp: the notice that says what to do, then the
# window goes on without the port.
case_ppdev_outsider() {
  local program window notice settings
  program=$(copy_program "$label")
  settings=$(dirname "$program")/korvalinx.ini
  run_as outsider "$program"
  window=$(main_window "$pid")
  check "the window opens" [ -n "$window" ]
  notice=$(window_of "$pid" '^Korvalinx: parallel port$' 60)
  check "the notice is shown" [ -n "$notice" ]
  check "the port is not in input mode" not input_mode
  check "the notice is confirmed" confirm "$pid" '^Korvalinx: parallel port$'
  check "the window still answers: a close request" close_request "$window"
  finish "$pid" 60
  check "ends with status 0 (status $exit_status)" [ "$exit_status" = 0 ]
  check "the settings are saved" settings_saved "$settings"
}

# A direct start (file-capable copy run by a user outside lp, or root through
# sudo for the user): direct I/O, the user's identity and no capability in
# every thread, only the port's own registers reachable; through sudo, the
# help viewer it starts has no port access; a close request puts the port
# back.
case_direct() {
  local how=$1 program window settings
  program=$(copy_program "$label")
  settings=$(dirname "$program")/korvalinx.ini
  if [ "$how" = file-capability ]; then
    setcap cap_sys_rawio+ep "$program"
    run_as outsider "$program"
  else
    run_as sudo "$program"
  fi
  window=$(main_window "$pid")
  check "the window opens" [ -n "$window" ]
  check "says it uses direct I/O" \
    grep -q 'port access: direct I/O instructions, port base 0x378' "$work/$label.err"
  check "input mode while open" until_true 30 input_mode
  thread_states "$pid"
  check "every thread: uid $user" every_thread "$pid" Uid "$user $user $user $user"
  check "every thread: gid $user" every_thread "$pid" Gid "$user $user $user $user"
  # sudo: the user's groups, not root's; the file-capable copy: the caller's (none).
  if [ "$how" = sudo ]; then
    check "every thread: the groups of $user" every_thread "$pid" Groups "$user"
  else
    check "every thread: no group" every_thread "$pid" Groups ""
  fi
  check "every thread: no inheritable capability" every_thread "$pid" CapInh $none
  check "every thread: no permitted capability" every_thread "$pid" CapPrm $none
  check "every thread: no effective capability" every_thread "$pid" CapEff $none
  check "every thread: no ambient capability" every_thread "$pid" CapAmb $none
  check "every thread: no new privileges" every_thread "$pid" NoNewPrivs 1
  check "the threads' port reach is probed" probe "$pid"
  cat "$probe_file"
  check "  every thread reaches the data register" every_probed_thread $base reached
  check "  every thread reaches the control register" every_probed_thread "$control" reached
  check "  every thread reaches the extended control register" \
    every_probed_thread "$extended" reached
  check "  no thread reaches 0xcf8 (PCI configuration)" every_probed_thread 0xcf8 fault
  check "  no thread reaches 0x80" every_probed_thread 0x80 fault
  [ "$how" = sudo ] && viewer_without_port_access "$window" "$program" direct
  close_and_check "$window" "$settings" "direct I/O"
}

# A base that the user's settings file names is not parallel-port hardware,
# so a start through sudo grants none of its registers: with txtInputPort=$1
# (CF7: base + 2 is the reset control register 0xCF9; 62: the keyboard
# controller 0x64) no thread reaches base, base + 2 or base + 0x402, and
# every thread still reaches the port at 0x378.
case_settings_base() {
  local text=$1 program settings window named register registers
  program=$(copy_program "$label")
  settings=$(dirname "$program")/korvalinx.ini
  printf '[Controls]\ntxtInputPort=%s\n' "$text" >"$settings"
  chown "$user:$user" "$settings"
  run_as sudo "$program"
  window=$(main_window "$pid")
  check "the window opens" [ -n "$window" ]
  check "says it uses direct I/O" grep -q 'port access: direct I/O instructions' "$work/$label.err"
  named=$((16#$text))
  registers=("$(hex $named)" "$(hex $((named + 2)))" "$(hex $((named + 0x402)))")
  check "the threads' port reach is probed" probe "$pid" $base "${registers[@]}"
  cat "$probe_file"
  check "  every thread reaches $base" every_probed_thread $base reached
  for register in "${registers[@]}"; do
    check "  no thread reaches $register" every_probed_thread "$register" fault
  done
  check "the close request is sent" close_request "$window"
  finish "$pid" 60
  check "ends with status 0 (status $exit_status)" [ "$exit_status" = 0 ]
}

# Starts $2 the way $1 names (direct: a file-capable copy run by a user
# outside lp; otherwise as a member of lp) and checks that its window opens
# and puts the port into input mode.
start_open() {
  local way=$1 program=$2
  if [ "$way" = direct ]; then
    setcap cap_sys_rawio+ep "$program"
    run_as outsider "$program"
  else
    run_as member "$program"
  fi
  check "the window opens" [ -n "$(main_window "$pid")" ]
  check "input mode while open" until_true 30 input_mode
}

# SIGTERM runs the close sequence: standard mode, settings saved.
case_sigterm() {
  local way=$1 program settings
  program=$(copy_program "$label")
  settings=$(dirname "$program")/korvalinx.ini
  start_open "$way" "$program"
  check "SIGTERM is sent" kill -TERM "$pid"
  finish "$pid" 60
  check "ends with status 0 (status $exit_status)" [ "$exit_status" = 0 ]
  check "standard mode after SIGTERM (control $(control_register))" not input_mode
  check "the settings are saved" settings_saved "$settings"
}

# The CPU time (user + system, in clock ticks) of each thread of process $1:
# "TID TICKS" lines.
thread_times() {
  local stat line tid fields
  for stat in /proc/"$1"/task/*/stat; do
    read -r line <"$stat" 2>/dev/null || continue
    tid=${stat%/stat}
    # After the name: the state is the first field, utime the 12th, stime the 13th.
    read -ra fields <<<"${line##*) }"
    echo "${tid##*/} $((fields[11] + fields[12]))"
  done
}

# The thread of process $1 that spins (a capture waiting for its edge): the
# one that used a third of a second of CPU or more within a second, within
# $2 seconds.
busy_thread() {
  local pid=$1 seconds=$2 tid ticks
  local -A before
  for _ in $(seq "$seconds"); do
    before=()
    while read -r tid ticks; do before[$tid]=$ticks; done < <(thread_times "$pid")
    sleep 1
    while read -r tid ticks; do
      if [ -n "${before[$tid]:-}" ] && [ $((ticks - before[$tid])) -ge 30 ]; then
        echo "$tid"
        return 0
      fi
    done < <(thread_times "$pid")
  done
  return 1
}

# A capture runs on a thread of its own with the same reach as the window's:
# the port's own registers and no other port. SIGTERM stops it and closes
# the window through its close sequence. The data lines stay at 0xFF, so the
# edge wait runs out after a fraction of a second; Divisor 1000 makes the
# capture itself take minutes (1001 reads a sample), long enough to be seen
# spinning however fast the emulated machine runs.
case_capture() {
  local program settings capture
  program=$(copy_program "$label")
  settings=$(dirname "$program")/korvalinx.ini
  # Continuous sampling restored from the settings starts a capture at once.
  printf '[Controls]\ntxtRate=1000\ntxtSamplesize=1048576\nchkContinousSample=1\n' >"$settings"
  chown "$user:$user" "$settings"
  setcap cap_sys_rawio+ep "$program"
  run_as outsider "$program"
  check "the window opens" [ -n "$(main_window "$pid")" ]
  check "says it uses direct I/O" \
    grep -q 'port access: direct I/O instructions, port base 0x378' "$work/$label.err"
  capture=$(busy_thread "$pid" 30)
  check "a capture runs on a thread of its own (thread ${capture:-none})" \
    [ -n "$capture" ] && [ "$capture" != "$pid" ]
  check "input mode during the capture" input_mode
  check "the threads' port reach is probed" probe "$pid"
  cat "$probe_file"
  for register in $base "$control" "$extended"; do
    check "  the capture thread reaches $register" grep -qx "$capture $register reached 0x.." \
      "$probe_file"
  done
  check "  no thread reaches 0xcf8 (PCI configuration)" every_probed_thread 0xcf8 fault
  check "  no thread reaches 0x80" every_probed_thread 0x80 fault
  check "SIGTERM is sent during the capture" kill -TERM "$pid"
  finish "$pid" 60
  check "ends with status 0 (status $exit_status)" [ "$exit_status" = 0 ]
  check "standard mode after SIGTERM (control $(control_register))" not input_mode
  check "the settings are saved" grep -q '^txtInputPort=' "$settings"
}

# The display goes away under the window: the port is still put back into
# standard mode before the process ends. (The display is started again after
# the case.)
case_display_lost() {
  local way=$1 program
  program=$(copy_program "$label")
  start_open "$way" "$program"
  check "the display server ends" kill "$xvfb"
  finish "$pid" 60
  check "the program ends (status $exit_status)" not grep -q killed <<<"$exit_status"
  check "standard mode after (control $(control_register))" not input_mode
}

# SIGHUP and SIGTERM to process $1 one right after the other, as a logout
# sends them.
hangup_then_term() {
  kill -HUP "$1" && kill -TERM "$1"
}

# The first is the window's close request, the second puts the port back and
# ends the program by that signal, unless the close ended it first (status
# 0). Which of the two counts as the second is the kernel's choice when each
# is taken by another thread of the program: the end is by SIGTERM (143) or
# by SIGHUP (129). Either way the port is back in standard mode.
case_hangup_then_term() {
  local program
  program=$(copy_program "$label")
  start_open ppdev "$program"
  check "SIGHUP then SIGTERM are sent" hangup_then_term "$pid"
  finish "$pid" 60
  check "ends by SIGTERM, SIGHUP or the close (status $exit_status)" grep -qxE '143|129|0' <<<"$exit_status"
  check "standard mode after (control $(control_register))" not input_mode
}

# Whether the window's own thread (the process's first) used more than half
# of the CPU for 0.2 s: the splash panel's calibration reads the port there.
window_thread_busy() {
  local pid=$1 before after
  before=$(thread_times "$pid" | awk -v t="$pid" '$1 == t { print $2 }')
  sleep 0.2
  after=$(thread_times "$pid" | awk -v t="$pid" '$1 == t { print $2 }')
  [ -n "$before" ] && [ -n "$after" ] && [ $((after - before)) -ge 10 ]
}

# SIGTERM while the splash panel calibrates, with continuous sampling (a
# capture every tick) restored from the settings: the process ends, once,
# through its close sequence.
case_sigterm_calibration() {
  local program settings
  program=$(copy_program "$label")
  settings=$(dirname "$program")/korvalinx.ini
  printf '[Controls]\nchkContinousSample=1\ntxtSamplesize=1000\ntxtDelay=0\n' >"$settings"
  chown "$user:$user" "$settings"
  start_open ppdev "$program"
  check "the calibration runs" until_true 20 window_thread_busy "$pid"
  check "SIGTERM is sent" kill -TERM "$pid"
  finish "$pid" 30
  check "ends with status 0 (status $exit_status)" [ "$exit_status" = 0 ]
  check "standard mode after SIGTERM (control $(control_register))" not input_mode
  check "the settings are saved" settings_saved "$settings"
}

# An exit status, not a signal's death nor a kill by finish.
exited_by_itself() {
  [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -lt 128 ]
}

# The display goes away during a long capture: the capture ends, and the port
# is put back into standard mode, before the process ends (by the toolkit's
# exit, not by a fault).
case_display_lost_capture() {
  local program settings capture
  program=$(copy_program "$label")
  settings=$(dirname "$program")/korvalinx.ini
  printf '[Controls]\ntxtRate=1000\ntxtSamplesize=1048576\nchkContinousSample=1\n' >"$settings"
  chown "$user:$user" "$settings"
  start_open ppdev "$program"
  capture=$(busy_thread "$pid" 30)
  check "a capture runs (thread ${capture:-none})" test "${capture:-$pid}" != "$pid"
  check "the display server ends" kill "$xvfb"
  finish "$pid" 60
  check "the program ends by its exit (status $exit_status)" exited_by_itself "$exit_status"
  check "standard mode after (control $(control_register))" not input_mode
}

# No oops, warning or fault of the kernel during the whole run.
case_kernel() {
  dmesg >"$work/dmesg.txt"
  check "no kernel oops, bug or warning" not grep -qE 'Oops|BUG:|WARNING:|Call Trace' \
    "$work/dmesg.txt"
  grep -iE 'parport|ppdev|traps:' "$work/dmesg.txt"
}

# run_case NAME FUNCTION ARGS...: runs one case, its output in NAME.log and its
# exit status in NAME.status.
run_case() {
  local name=$1 started
  shift
  started=$(date +%s)
  label=$name
  standard_mode
  (
    failures=0
    "$@"
    echo "case took $(($(date +%s) - started)) s"
    exit $((failures > 0))
  ) >"$results/$name.log" 2>&1
  echo $? >"$results/$name.status"
  for stream in out err; do
    if [ -s "$work/$name.$stream" ]; then
      echo "--- program's standard ${stream/err/error}"
      cat "$work/$name.$stream"
    fi
  done >>"$results/$name.log" 2>&1
  echo "case $name: status $(cat "$results/$name.status")"
}

echo "guest: $(uname -r), $(nproc) processors"
if ! start_display; then
  echo "guest: Xvfb did not start"
  cat "$work/xvfb.log"
else
  run_case refusal case_refusal
  if load_parport; then
    run_case ppdev-member case_ppdev_member
    run_case ppdev-outsider case_ppdev_outsider
    run_case direct-file-capability case_direct file-capability
    run_case direct-sudo case_direct sudo
    run_case settings-base-cf7 case_settings_base CF7
    run_case settings-base-62 case_settings_base 62
    run_case sigterm-ppdev case_sigterm ppdev
    run_case sigterm-direct case_sigterm direct
    run_case capture-direct case_capture
    run_case display-lost-ppdev case_display_lost ppdev
    start_display
    run_case display-lost-direct case_display_lost direct
    start_display
    run_case hangup-then-term-ppdev case_hangup_then_term
    run_case sigterm-calibration case_sigterm_calibration
    run_case display-lost-capture case_display_lost_capture
    start_display
  else
    echo "guest: the parport modules did not load"
  fi
fi
run_case kernel case_kernel
touch "$results/done"
sync
/bin/busybox poweroff -f
