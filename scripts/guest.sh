#!/usr/bin/env bash
# Builds the guest in which the shipping (32-bit) Windows build runs: this
# machine's kernel cannot run 32-bit code, an emulated amd64 machine can.
# Everything comes from the Debian package source that this machine uses:
#   root/        a minimal Debian root (debootstrap) with the i386 architecture
#                added, 32-bit wine, Xvfb and fonts, and a ready wine prefix in
#                /root/.wine; qemu shares it with the guest read-only (9p)
#   vmlinuz      Debian's amd64 kernel (it runs 32-bit programs)
#   initrd.img   a busybox initramfs that mounts the root under a layer in memory
# The guest is built once and reused while its inputs (this script, the init
# script and the package source) are unchanged; the result lives in
# ZAV_GUEST_CACHE (default /var/cache/zav-guest when writable, else
# build/guest-cache) under a hash of the inputs, and GUEST_DIR links to it.
# scripts/guest-run.sh runs commands in it. Needs root (debootstrap, chroot).
# Usage: scripts/guest.sh [GUEST_DIR]   (default build/guest)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
guest=${1:-$repo/build/guest}
# The packages of the root beyond debootstrap's minimal set: 32-bit wine with
# its fonts, an X server for the plug-in's dialog, busybox for the initramfs.
packages=(wine wine32:i386 fonts-wine xvfb)
# The kernel modules that the initramfs loads (with what they need): the
# virtio transport, the 9p file system and overlayfs.
modules=(virtio_pci 9pnet_virtio 9p overlay)

# The package source: the machine's main Debian suite and its update suites.
sources=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
            'Identifier: Packages' 'COMPONENT: main' | sort -u)
read -r mirror suite _ <<<"$(awk 'index($2, "-") == 0' <<<"$sources" | head -n1)"
[[ -n ${suite:-} ]] || { echo "guest: no main Debian suite in the apt sources" >&2; exit 1; }

key=$( { cat "$0" "$repo/scripts/guest/init"; echo "$sources"; } | sha256sum | cut -c1-16)
if [[ -L $guest && -f $guest/key && $(cat "$guest/key") == "$key" ]]; then exit 0; fi

if [[ -n ${ZAV_GUEST_CACHE:-} ]]; then store=$ZAV_GUEST_CACHE
elif mkdir -p /var/cache/zav-guest 2>/dev/null && [[ -w /var/cache/zav-guest ]]; then store=/var/cache/zav-guest
else store=$repo/build/guest-cache
fi
mkdir -p "$store" "$(dirname "$guest")"
exec 9>"$store/lock"
flock 9   # one build at a time; a waiting caller then finds the result
link() { rm -rf "$guest"; ln -s "$store/$key" "$guest"; }
if [[ -f $store/$key/key ]]; then link; exit 0; fi

[[ $(id -u) -eq 0 ]] || { echo "guest: building the guest needs root (debootstrap, chroot)" >&2; exit 1; }
for tool in debootstrap qemu-system-x86_64 cpio; do
  command -v "$tool" >/dev/null || { echo "guest: $tool is missing; run scripts/setup.sh" >&2; exit 1; }
done
started=$SECONDS
work=$store/$key.partial
root=$work/root
log=$work/build.log
step() { echo "guest: $1 ($((SECONDS - started)) s)" >&2; }
run() {  # quiet unless it fails
  if ! "$@" >>"$log" 2>&1; then tail -n 30 "$log" >&2; echo "guest: failed: $*" >&2; exit 1; fi
}

# The root and the kernel package, kept if an earlier build got that far.
if [[ ! -f $work/root.done ]]; then
  rm -rf "$work"
  mkdir -p "$work"
  step "debootstrap $suite from $mirror into $work"
  run debootstrap --variant=minbase --arch=amd64 --include=busybox-static "$suite" "$root" "$mirror"
  awk '{ print "deb " $1 " " $2 " " $3 }' <<<"$sources" >"$root/etc/apt/sources.list"

  step "installing ${packages[*]}"
  mount -t proc proc "$root/proc"
  trap 'umount "$root/proc" 2>/dev/null || true' EXIT
  in_root() { run chroot "$root" env DEBIAN_FRONTEND=noninteractive LANG=C "$@"; }
  in_root dpkg --add-architecture i386
  in_root apt-get update -qq
  in_root apt-get install -y -qq --no-install-recommends "${packages[@]}"
  kernel=$(chroot "$root" apt-cache depends linux-image-amd64 | awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }')
  [[ -n $kernel ]] || { echo "guest: no kernel package found" >&2; exit 1; }
  step "fetching $kernel"
  in_root sh -c "cd /tmp && apt-get download -qq $kernel"
  mv "$root"/tmp/"$kernel"_*.deb "$work/kernel.deb"
  in_root apt-get clean
  rm -rf "$root"/var/lib/apt/lists/*
  umount "$root/proc"
  trap - EXIT
  touch "$work/root.done"
fi

step "making the initramfs"
rm -rf "$work/kernel" "$work/initramfs"
run dpkg-deb -x "$work/kernel.deb" "$work/kernel"
cp "$work"/kernel/boot/vmlinuz-* "$work/vmlinuz"
initramfs=$work/initramfs
mkdir -p "$initramfs/bin" "$initramfs/modules"
cp "$root/bin/busybox" "$initramfs/bin/busybox"
cp "$repo/scripts/guest/init" "$initramfs/init"
# Each module after the modules it needs (the "depends=" of its .modinfo).
declare -A placed=()
place() {
  local name=${1//-/_} file dep
  [[ -n ${placed[$name]:-} ]] && return 0
  placed[$name]=1
  file=$(find "$work"/kernel/lib/modules/*/kernel \( -name "$name.ko" -o -name "${name//_/-}.ko" \) | head -n1)
  [[ -n $file ]] || { echo "guest: module $name is not in the kernel package" >&2; exit 1; }
  for dep in $(grep -a -o -m1 'depends=[^[:cntrl:]]*' "$file" | cut -d= -f2 | tr , ' '); do place "$dep"; done
  cp "$file" "$initramfs/modules/"
  basename "$file" >>"$initramfs/modules.order"
}
for module in "${modules[@]}"; do place "$module"; done
(cd "$initramfs" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/initrd.img"
rm -rf "$work/kernel" "$initramfs"

# Making the wine prefix takes the guest minutes; once, here, in memory, then
# copied into the root. The first wine command makes it, and may say that it
# gave up waiting for it while it goes on; the wine server ends when it is done.
step "making the wine prefix in the guest"
mkdir -p "$work/prefix"
(cd "$work/prefix" && ZAV_GUEST_DIR=$work "$repo/scripts/guest-run.sh" --no-build --timeout 1800 -- bash -c '
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=:7
  Xvfb :7 -nolisten tcp >/dev/null 2>&1 &
  /usr/lib/wine/wine wineboot --init
  /usr/lib/wine/wineserver -w
  [[ -f /root/.wine/system.reg && -f /root/.wine/drive_c/windows/system32/user32.dll ]] &&
    tar -C /root -cf prefix.tar .wine
  status=$?
  kill %1
  exit $status') >>"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "guest: the wine prefix could not be made" >&2; exit 1; }
run tar -C "$root/root" -xf "$work/prefix/prefix.tar"
rm -rf "$work/prefix"

echo "$key" >"$work/key"
# Guests of earlier inputs are of no further use.
for old in "$store"/*; do
  [[ -d $old && $old != "$work" && $(basename "$old") =~ ^[0-9a-f]{16}(\.partial)?$ ]] && rm -rf "$old"
done
mv "$work" "$store/$key"
link
step "guest ready: $(du -sh "$store/$key" | cut -f1)"
