#!/usr/bin/env bash
# Memory of a demo box over box time, its idle clip restarting: one line every
# real second with the box seconds since the start (the box clock runs SPEED
# times real time), the box's VmRSS and the restarts of the clip (file playback
# starts, as the box's media layer counts them). Usage:
# tools/rss-over-time.sh [BUILD] [SECONDS] [SPEED]; BUILD is a build folder
# (default build/) with kx20, mcu-sim, kx20-ctl, kx20-demo-root and the media
# fixtures built; SECONDS of real time (default 60), SPEED default 1000.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
seconds=${2:-60}
speed=${3:-1000}

root=$(mktemp -d "${TMPDIR:-/tmp}/kx20-rss-XXXXXX")
pids=()
finish() {
    kill "${pids[@]}" 2>/dev/null || true
    wait "${pids[@]}" 2>/dev/null || true
    rm -rf "$root"
}
trap finish EXIT
bash "$top/scripts/demo-root.sh" "$build" "$root" >/dev/null
rm -f "$root/dev/ttyS2"
# mcu-sim goes on serving at the end of its input.
"$build/tools/mcu-sim/mcu-sim" "$root" </dev/null >"$root/mcu.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "$root/dev/ttyS2" ] && break; sleep 0.1; done
KX20_BOX_ROOT="$root" KX20_CLOCK_SPEED="$speed" "$build/kx20" </dev/null >"$root/box.out" 2>&1 &
box=$!
pids+=($box)
start=$(date +%s.%N)
printf "%10s %10s %9s\n" "box_s" "rss_kB" "restarts"
for _ in $(seq "$seconds"); do
    sleep 1
    [ -e "/proc/$box/status" ] || { echo "the box ended; see its output:" >&2; tail -5 "$root/box.out" >&2; exit 1; }
    now=$(date +%s.%N)
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$box/status")
    starts=$("$build/tools/kx20-ctl/kx20-ctl" "$root" media count Playback start 2>/dev/null | awk '{print $2}')
    awk -v a="$start" -v b="$now" -v s="$speed" -v r="$rss" -v n="${starts:-?}" \
        'BEGIN {printf "%10.0f %10d %9s\n", (b - a) * s, r, n}'
done
