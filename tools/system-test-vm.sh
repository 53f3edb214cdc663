#!/usr/bin/env bash
# The real-kernel system test: runs the built korvalinx on Debian's own kernel
# in a QEMU machine with an emulated PC parallel port at 0x378 (parport_pc and
# ppdev loaded, Xvfb inside), and checks what it does there: the parport
# device as a member of lp and outside lp, direct I/O through a file-capable
# copy and through sudo (identity, capabilities and port reach of every
# thread; the help viewer it starts holds no port access and no port
# descriptor), a sudo start whose settings file names a base that is no
# parallel port's (CF7, 62: none of its registers reachable), SIGTERM in both
# ways and during a capture, SIGHUP and SIGTERM at once (a logout), SIGTERM
# during the start-up calibration with continuous sampling, the display lost
# (also during a capture), the start-up refusal without a port, and no
# kernel fault. Prints one line per case and "N passed, N failed"; exits 1 when a
# case failed or the machine did not finish.
#
# The kernel package that linux-image-amd64 depends on is fetched with
# apt-get download and unpacked with dpkg -x, never installed; it is kept in
# $KORVALINX_VM_CACHE (default /var/cache/korvalinx-vm, or build/vm-cache when
# that cannot be written) for the next run. The machine mounts this machine's
# root read-only over 9p; the program, the helpers and the cases are staged in
# a results folder that it mounts writable.
#
# usage: tools/system-test-vm.sh [BUILD_DIR]   (default build/default)
#   KORVALINX_VM_TIMEOUT  seconds the machine may run (default 1500)
#   KORVALINX_VM_KEEP=1   keeps the results folder (its path is printed)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=$(cd "${1:-build/default}" && pwd)
timeout_s=${KORVALINX_VM_TIMEOUT:-1500}
started=$(date +%s)

# The cases, in the order the machine runs them: its own script's run_case
# lines, so that no case can be run without being reported.
mapfile -t cases < <(sed -n 's/^ *run_case \([^ ]*\) .*/\1/p' tests/system/vm/guest-tests.sh)

if [ "$(uname -m)" != x86_64 ]; then
  echo "system test (VM): SKIP, the emulated machine is a PC (x86_64 hosts only)"
  exit 0
fi
for tool in qemu-system-x86_64 apt-get apt-cache dpkg Xvfb xdotool setcap setpriv python3 file; do
  if ! command -v "$tool" >/dev/null; then
    echo "system test (VM): $tool is missing (tools/install-deps.sh installs it)" >&2
    exit 1
  fi
done
program=$build/bin/korvalinx
port_reach=$build/tests/system/port_reach
for file in "$program" "$port_reach"; do
  if ! [ -x "$file" ]; then
    echo "system test (VM): $file is not built" >&2
    exit 1
  fi
done

# ---- the kernel, fetched once

cache=${KORVALINX_VM_CACHE:-/var/cache/korvalinx-vm}
if ! mkdir -p "$cache" 2>/dev/null || ! [ -w "$cache" ]; then
  cache=$repo/build/vm-cache
  mkdir -p "$cache"
fi
# The package that linux-image-amd64 depends on now.
kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null |
    awk '$1 == "Depends:" && $2 ~ /^linux-image-[0-9]/ { print $2; exit }'
}

# As root apt hands a download to its own user, who may not write here.
sandbox=()
if [ "$(id -u)" -eq 0 ]; then sandbox=(-o APT::Sandbox::User=root); fi

# Downloads package $1 into folder $2.
download_package() {
  (cd "$2" && apt-get -qq "${sandbox[@]}" download "$1")
}

package=$(kernel_package)
if [ -z "$package" ] || ! compgen -G "$cache/$package/boot/vmlinuz-*" >/dev/null; then
  download=$(mktemp -d "$cache/download.XXXXXX")
  trap 'rm -rf "$download"' EXIT
  # Lists that are missing or older than the archive: read them again, which
  # may name a newer kernel.
  if [ -z "$package" ] || ! download_package "$package" "$download"; then
    apt-get update -qq
    package=$(kernel_package)
    if [ -z "$package" ]; then
      echo "system test (VM): apt knows no kernel package for linux-image-amd64" >&2
      exit 1
    fi
    download_package "$package" "$download"
  fi
  echo "system test (VM): fetched $package (once, into $cache)"
  # Kernels of an older package are not needed any more.
  find "$cache" -mindepth 1 -maxdepth 1 -name 'linux-image-*' -exec rm -rf {} +
  dpkg -x "$download"/"$package"_*.deb "$download/unpacked"
  mv "$download/unpacked" "$cache/$package"
  rm -rf "$download"
  trap - EXIT
fi
kernel_dir=$cache/$package
vmlinuz=$(compgen -G "$kernel_dir/boot/vmlinuz-*" | head -1)
modules=$(compgen -G "$kernel_dir/lib/modules/*" | head -1)

# ---- the stage the machine sees

results=$(mktemp -d "${TMPDIR:-/tmp}/korvalinx-vm.XXXXXX")
cleanup() {
  if [ "${KORVALINX_VM_KEEP:-0}" = 1 ]; then
    echo "system test (VM): results kept in $results"
  else
    rm -rf "$results"
  fi
}
trap cleanup EXIT
stage=$results/stage
mkdir -p "$stage/modules"
install -m 755 "$program" "$port_reach" "$repo/tests/system/vm/guest-tests.sh" "$stage/"
install -m 755 "$repo/tools/close-window.py" "$stage/"
for module in parport parport_pc ppdev; do
  install -m 644 "$(find "$modules/kernel/drivers" -name "$module.ko" -print -quit)" "$stage/modules/"
done
# Paths as the machine sees them: the results folder is its /run/results.
cat >"$stage/config" <<EOF
PROGRAM=/run/results/stage/korvalinx
PORT_REACH=/run/results/stage/port_reach
CLOSE_WINDOW=/run/results/stage/close-window.py
MODULES=/run/results/stage/modules
EOF
tests/system/vm/make-initramfs.sh "$modules" "$results/initramfs.cpio"

# ---- the machine
# TCG: with KVM this kernel hangs after its decompressor on these machines.

echo "system test (VM): $package, QEMU with the PC parallel port at 0x378"
set +e
timeout --foreground "$timeout_s" qemu-system-x86_64 \
  -accel tcg,thread=multi -smp 2 -m 1536 -nographic -no-reboot -nic none \
  -parallel none -chardev null,id=pp -device isa-parallel,chardev=pp,iobase=0x378,irq=7 \
  -kernel "$vmlinuz" -initrd "$results/initramfs.cpio" \
  -append "console=ttyS0 quiet panic=-1 korvalinx.script=/run/results/stage/guest-tests.sh" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$results,mount_tag=results,security_model=none" \
  </dev/null >"$results/console.log" 2>&1
machine=$?
set -e

# ---- the summary

passed=0
failed=0
for name in "${cases[@]}"; do
  status=$(cat "$results/$name.status" 2>/dev/null || echo none)
  took=$(sed -n 's/^case took \(.*\)$/ (\1)/p' "$results/$name.log" 2>/dev/null || true)
  if [ "$status" = 0 ]; then
    passed=$((passed + 1))
    echo "PASS $name$took"
  else
    failed=$((failed + 1))
    if [ "$status" = none ]; then
      echo "FAIL $name: did not run"
    else
      echo "FAIL $name$took:"
      grep -E '^FAILED' "$results/$name.log" | sed 's/^/    /'
    fi
  fi
done
if ! [ -e "$results/done" ]; then
  if [ "$machine" = 124 ]; then
    echo "system test (VM): the machine did not finish within $timeout_s s"
  else
    echo "system test (VM): the machine ended early (status $machine)"
  fi
  echo "--- the machine's console, last lines"
  tail -40 "$results/console.log"
fi
if [ "$failed" -ne 0 ]; then
  for name in "${cases[@]}"; do
    [ "$(cat "$results/$name.status" 2>/dev/null)" = 0 ] && continue
    [ -e "$results/$name.log" ] || continue
    echo "--- $name"
    cat "$results/$name.log"
  done
fi
grep -h '^read time' "$results"/*.log 2>/dev/null | sed 's/^/system test (VM): /' || true
echo "system test (VM): $passed passed, $failed failed, $(($(date +%s) - started)) s"
[ "$failed" -eq 0 ] && [ -e "$results/done" ]
