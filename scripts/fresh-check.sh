#!/usr/bin/env bash
# Runs the README's two commands as a new user would: on a freshly bootstrapped Debian 12 root
# (debootstrap, minbase, from the mirror this machine's apt uses), with a clone of HEAD in
# /root/velmo-font, as root. The test command runs to its end; the run command until the
# editor's window shows on a virtual display of this machine, which the chroot reaches through
# the X server's abstract socket. Says how long each step took and which one failed.
#   scripts/fresh-check.sh [--keep]        (--keep leaves the root for a look afterwards)
# Needs root. Takes half an hour or more; too slow for every CI run.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
keep=no
[[ ${1:-} == --keep ]] && keep=yes

[[ $(id -u) -eq 0 ]] || { echo "fresh-check: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }
for tool in debootstrap Xvfb xdotool; do
  command -v "$tool" >/dev/null && continue
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    debootstrap xvfb xdotool >/dev/null
  break
done

# The mirror apt is configured with, read now: deb822 sources first, then one-line ones.
sources=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
  2>/dev/null || true)
mirror=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' <<<"$sources")
[[ -n $mirror ]] || mirror=$(awk '$1 == "deb" && $0 !~ /security/ {
  for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) {print $i; exit}}' <<<"$sources")
security=$(awk '/^URIs:/ && $2 ~ /security/ {print $2; exit}' <<<"$sources")
[[ -n $mirror ]] || { echo "fresh-check: no Debian mirror in /etc/apt's sources" >&2; exit 2; }

tmp=$(mktemp -d /var/tmp/velmo-fresh.XXXXXX) || { echo "fresh-check: no temporary folder" >&2; exit 2; }
[[ -d $tmp && $tmp == /var/tmp/velmo-fresh.* ]] || exit 2
root=$tmp/root
log=$tmp/log
mkdir -p "$root" "$log"
xvfb=
child=

# The mounts live in a namespace of their own that ends with the run, so none is left here;
# the root is deleted from out here, where no /dev is bound into it, and only under $tmp.
cleanup() {
  # unshare ignores SIGTERM while it waits for its child; SIGKILL ends it, and with it (by
  # --kill-child) the namespace's first process and so every process of the namespace.
  [[ -n $child ]] && { kill -KILL "$child" 2>/dev/null; wait "$child" 2>/dev/null; } || true
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  if grep -qF " $tmp/" /proc/self/mountinfo; then
    echo "fresh-check: something is still mounted under $tmp; left in place" >&2
  elif [[ $keep == yes ]]; then
    echo "fresh-check: the root is kept in $root"
  elif [[ $root == "$tmp"/root ]]; then
    rm -rf --one-file-system "$tmp"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

started=$SECONDS
step_start=$SECONDS
failed() {
  echo "fresh-check: FAILED at '$1' after $((SECONDS - step_start)) s; the end of its log:" >&2
  tail -n 60 "$2" >&2
  exit 1
}
done_step() { echo "$1: $((SECONDS - step_start)) s"; step_start=$SECONDS; }

echo "fresh-check: Debian 12 from $mirror into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$log/debootstrap.log" 2>&1 ||
  failed debootstrap "$log/debootstrap.log"
{
  echo "deb $mirror bookworm main"
  echo "deb $mirror bookworm-updates main"
  [[ -n $security ]] && echo "deb $security bookworm-security main"
} >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
done_step debootstrap

git clone -q --no-hardlinks "$repo" "$root/root/velmo-font" >"$log/clone.log" 2>&1 ||
  failed "clone of HEAD" "$log/clone.log"
echo "clone: $(git -C "$root/root/velmo-font" log -1 --format='%h %s')"
done_step clone

display_number=$((70 + RANDOM % 20))
Xvfb ":$display_number" -screen 0 1024x768x24 -nolisten tcp >"$log/xvfb.log" 2>&1 &
xvfb=$!

# Runs a command in the root as root with a clean environment, inside a private mount and PID
# namespace: /proc, /sys, a /dev of its own and /dev/pts are mounted there, and when the
# command ends (or this script is killed) every process and mount of it goes with it.
# Call it in a subshell: it becomes that process, so killing the subshell ends the namespace.
in_root() {
  exec unshare --mount --propagation private --pid --fork --kill-child \
    env ROOT="$root" DISPLAY_NUMBER="$display_number" bash -c '
      set -e
      mount -t proc proc "$ROOT/proc"
      mount -t sysfs sysfs "$ROOT/sys"
      mount -t tmpfs -o mode=755,nosuid tmpfs "$ROOT/dev"
      for node in null zero full random urandom tty; do
        touch "$ROOT/dev/$node"
        mount --bind "/dev/$node" "$ROOT/dev/$node"
      done
      mkdir -p "$ROOT/dev/pts" "$ROOT/dev/shm"
      mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$ROOT/dev/pts"
      ln -s pts/ptmx "$ROOT/dev/ptmx"
      mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$ROOT/dev/shm"
      ln -s /proc/self/fd "$ROOT/dev/fd"
      ln -s /proc/self/fd/0 "$ROOT/dev/stdin"
      ln -s /proc/self/fd/1 "$ROOT/dev/stdout"
      ln -s /proc/self/fd/2 "$ROOT/dev/stderr"
      exec chroot "$ROOT" /usr/bin/env -i HOME=/root TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        DISPLAY=":$DISPLAY_NUMBER" /bin/bash -c "cd /root/velmo-font && $1"
    ' in-root "$1"
}

(in_root scripts/test.sh) >"$log/test.log" 2>&1 &
child=$!
wait "$child" || failed "scripts/test.sh" "$log/test.log"
child=
grep -E '^[0-9]+% tests passed|tests? skipped|Skipped|^fuzz ' "$log/test.log" || true
done_step "scripts/test.sh"

(in_root scripts/run.sh) >"$log/run.log" 2>&1 &
child=$!
run=$child
window=
for _ in $(seq 600); do
  window=$(DISPLAY=":$display_number" xdotool search --name '^VELMO Font Editor 1.0' 2>/dev/null |
    head -n 1) && [[ -n $window ]] && break
  kill -0 "$run" 2>/dev/null || break
  sleep 0.5
done
if [[ -z $window ]]; then
  kill -KILL "$run" 2>/dev/null || true
  failed "scripts/run.sh (no window)" "$log/run.log"
fi
echo "window: $(DISPLAY=":$display_number" xdotool getwindowname "$window")"
if command -v import >/dev/null; then
  sleep 1
  mkdir -p "$repo/build"
  DISPLAY=":$display_number" import -window root "$repo/build/fresh-check.png" 2>/dev/null &&
    echo "screenshot: build/fresh-check.png"
fi
kill -KILL "$run" 2>/dev/null || true
wait "$run" 2>/dev/null || true
child=
done_step "scripts/run.sh"
echo "fresh-check: passed in $((SECONDS - started)) s"
