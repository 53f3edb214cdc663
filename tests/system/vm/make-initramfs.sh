#!/usr/bin/env bash
# Builds the test machine's initramfs: a static busybox, the init script beside
# this file, and the kernel modules that mounting the host's root over 9p
# needs, each after the modules it depends on.
#
# usage: make-initramfs.sh MODULES_DIR OUTPUT.cpio
#   MODULES_DIR  lib/modules/VERSION of an unpacked kernel package
set -euo pipefail

modules=$1
output=$2
here=$(cd "$(dirname "$0")" && pwd)
busybox=${BUSYBOX:-/bin/busybox}

if ! file -L "$busybox" 2>/dev/null | grep -q 'statically linked'; then
  echo "make-initramfs: $busybox is not a static busybox (Debian: busybox-static)" >&2
  exit 1
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/korvalinx-initramfs.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{bin,dev,proc,sys,root,modules}
install -m 755 "$busybox" "$root/bin/busybox"
install -m 755 "$here/init" "$root/init"

# The path of module $1 in the package; empty when there is none.
module_path() {
  find "$modules/kernel" -name "$1.ko" -print -quit
}

# The modules that module $1 needs loaded first, from its modinfo section.
module_depends() {
  tr '\0' '\n' <"$1" | sed -n 's/^depends=//p' | tr ',' ' '
}

declare -A placed=()
place() {
  local name=$1 path dependency
  [ -n "${placed[$name]:-}" ] && return 0
  path=$(module_path "$name")
  if [ -z "$path" ]; then
    echo "make-initramfs: the kernel has no module $name" >&2
    exit 1
  fi
  for dependency in $(module_depends "$path"); do
    place "$dependency"
  done
  cp "$path" "$root/modules/"
  echo "$name.ko" >>"$root/modules/order"
  placed[$name]=1
}

: >"$root/modules/order"
for name in virtio_pci 9pnet_virtio 9p; do
  place "$name"
done

(cd "$root" && find . | LC_ALL=C sort | "$busybox" cpio -o -H newc --quiet) >"$output.new"
mv "$output.new" "$output"
