#!/usr/bin/env bash
# CPU of an idle demo box, playing its idle clip and with nothing playing,
# beside the floor: two bare 1 ms sleep loops (kx20-idle-floor) measured in the
# same run. Usage: tools/idle-cpu.sh [BUILD] [SECONDS]; BUILD is a build folder
# without sanitizers (default build/), with kx20, mcu-sim, kx20-demo-root,
# kx20-idle-floor and the media fixtures built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
seconds=${2:-10}
tick=$(getconf CLK_TCK)

# User plus system time of a process, all threads, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

measure() {
    local name=$1 clip=$2 root pids=()
    root=$(mktemp -d "${TMPDIR:-/tmp}/kx20-idle-XXXXXX")
    bash "$top/scripts/demo-root.sh" "$build" "$root" >/dev/null
    [ "$clip" = yes ] || rm -f "$root/mnt/net1/vod_tarn/conti0.mpg"
    rm -f "$root/dev/ttyS2"
    "$build/tools/mcu-sim/mcu-sim" "$root" < <(sleep 100000) >"$root/mcu.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -e "$root/dev/ttyS2" ] && break; sleep 0.1; done
    KX20_BOX_ROOT="$root" "$build/kx20" >"$root/box.out" 2>&1 &
    local box=$!
    pids+=($box)
    sleep 8  # start-up and the first item
    "$build/tools/idle-floor/kx20-idle-floor" &
    local floor=$!
    pids+=($floor)
    sleep 1
    local b0 f0 b1 f1
    b0=$(ticks "$box"); f0=$(ticks "$floor")
    sleep "$seconds"
    b1=$(ticks "$box"); f1=$(ticks "$floor")
    kill "${pids[@]}" 2>/dev/null || true
    wait "${pids[@]}" 2>/dev/null || true
    rm -rf "$root"
    awk -v n="$name" -v b=$((b1 - b0)) -v f=$((f1 - f0)) -v t="$tick" -v s="$seconds" 'BEGIN {
        bp = 100 * b / t / s; fp = 100 * f / t / s
        printf "%-16s box %5.1f %% of a core   floor %5.1f %%   box/floor %s\n", n, bp, fp,
               fp > 0 ? sprintf("%.2f", bp / fp) : "n/a"
    }'
}

measure "idle clip" yes
measure "nothing playing" no
