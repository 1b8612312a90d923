#!/bin/bash
# Runs in the guest after its init (scripts/guest/init), from the control
# share /run/zav-control that scripts/guest-run.sh filled: mounts the system's
# file systems and the shared folder (at the path it has on the host), runs
# command.sh there, leaves its output and exit code in the control share and
# powers the guest off.
control=/run/zav-control
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t tmpfs -o mode=1777 tmpfs /tmp
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
busybox ip link set lo up 2>/dev/null || true
hostname zav-guest

source "$control/request"   # share, directory
if [[ -n $share ]]; then
  mkdir -p "$share"
  mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=loose share "$share" ||
    echo "guest: cannot mount the shared folder at $share" >>"$control/stderr"
fi
export HOME=/root USER=root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
status=125
if cd "${directory:-/}"; then
  bash "$control/command.sh" </dev/null >>"$control/stdout" 2>>"$control/stderr"
  status=$?
fi
echo "$status" >"$control/status"
cd /
sync
[[ -n $share ]] && umount "$share"
umount "$control"
echo o >/proc/sysrq-trigger
sleep 60
