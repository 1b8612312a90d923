#!/usr/bin/env bash
# Runs a command in the 32-bit-capable guest that scripts/guest.sh builds
# (building it first if it is missing or out of date), with a folder of this
# machine shared into the guest at the same path, and brings back the
# command's standard output, standard error and exit code.
# Usage: scripts/guest-run.sh [--share DIR] [--timeout SECONDS] [--] COMMAND...
#   --share DIR   the folder to share, read and write (default: the current
#                 folder); the command starts in the current folder, which
#                 must lie inside it
#   --timeout S   power the guest off after S seconds (default 3600): exit code 124
# COMMAND runs under bash as root in the guest; HOME is /root, whose wine
# prefix (32- and 64-bit) is ready. ZAV_GUEST_DIR chooses the guest's folder
# (default build/guest of this checkout). Exit code: the command's, or 125
# when the guest could not run it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
share=$PWD timeout=3600 build=1
while [[ $# -gt 0 ]]; do
  case $1 in
    --share) share=$(cd "$2" && pwd); shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --no-build) build=0; shift ;;   # scripts/guest.sh itself, while it builds
    --) shift; break ;;
    *) break ;;
  esac
done
[[ $# -gt 0 ]] || { sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
case $PWD/ in
  "$share"/*) ;;
  *) echo "guest-run: the current folder $PWD is not inside the shared folder $share" >&2; exit 2 ;;
esac

guest=${ZAV_GUEST_DIR:-$repo/build/guest}
[[ $build -eq 0 ]] || "$repo/scripts/guest.sh" "$guest"

control=$(mktemp -d "${TMPDIR:-/tmp}/zav-guest.XXXXXX")
trap 'rm -rf "$control"' EXIT
cp "$repo/scripts/guest/guest-command.sh" "$control/"
printf 'share=%q\ndirectory=%q\n' "$share" "$PWD" >"$control/request"
printf '%q ' "$@" >"$control/command.sh"
echo >>"$control/command.sh"
: >"$control/stdout"
: >"$control/stderr"

# No KVM here: qemu emulates the processor. Its default model has no SMAP,
# with which this qemu faults on every return to 32-bit user code.
qemu_status=0
timeout --foreground -k 10 "$timeout" qemu-system-x86_64 \
  -m 2048 -smp 2 -accel tcg -nodefaults -display none -no-reboot \
  -serial "file:$control/console.log" \
  -kernel "$guest/vmlinuz" -initrd "$guest/initrd.img" \
  -append 'console=ttyS0 quiet loglevel=3 panic=-1' \
  -virtfs "local,path=$guest/root,mount_tag=root,security_model=none,readonly=on,id=root" \
  -virtfs "local,path=$control,mount_tag=control,security_model=none,id=control" \
  -virtfs "local,path=$share,mount_tag=share,security_model=none,id=share" \
  -nic none </dev/null || qemu_status=$?

cat "$control/stdout"
cat "$control/stderr" >&2
if [[ ! -s $control/status ]]; then
  if [[ $qemu_status -eq 124 ]]; then
    echo "guest-run: the guest did not finish within $timeout s" >&2
  else
    echo "guest-run: the guest ended without running the command (qemu exit code $qemu_status); its console:" >&2
  fi
  tail -n 40 "$control/console.log" >&2
  exit $([[ $qemu_status -eq 124 ]] && echo 124 || echo 125)
fi
exit "$(cat "$control/status")"
