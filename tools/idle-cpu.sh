#!/usr/bin/env bash
# CPU of an idle demo box, playing its idle clip, with nothing playing and with
# an idle clip that does not play (4 MiB of random bytes), beside the floor: two
# bare 1 ms sleep loops (kx20-idle-floor) measured in the same run. Usage: tools/idle-cpu.sh [BUILD] [SECONDS]; BUILD is a build folder
# without sanitizers (default build/), with kx20, mcu-sim, kx20-demo-root,
# kx20-idle-floor and the demo media (target demo_media) built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
seconds=${2:-10}

# CPU time of a process in nanoseconds: the scheduler's run time of each live
# thread (exact, where the tick-sampled times of /proc/PID/stat misjudge loops
# that wake every millisecond), and the thread ids, to see one end meanwhile.
runtime() { cat /proc/"$1"/task/*/schedstat | awk '{t += $1} END {printf "%d\n", t}'; }
threads() { ls /proc/"$1"/task | sort | tr '\n' ' '; }
# Run time of each live thread, one "TID NS" line each.
per_thread() { for t in /proc/"$1"/task/*; do echo "${t##*/} $(cut -d' ' -f1 "$t/schedstat")"; done; }

measure() {
    local name=$1 clip=$2 root pids=()
    root=$(mktemp -d "${TMPDIR:-/tmp}/kx20-idle-XXXXXX")
    bash "$top/scripts/demo-root.sh" "$build" "$root" >/dev/null
    case $clip in
        no) rm -f "$root/mnt/net1/vod_tarn/conti0.mpg" ;;
        corrupt) head -c 4194304 /dev/urandom >"$root/mnt/net1/vod_tarn/conti0.mpg" ;;
    esac
    rm -f "$root/dev/ttyS2"
    # mcu-sim goes on serving at the end of its input: no open stdin is kept
    # (a helper holding it would also hold this script's output open).
    "$build/tools/mcu-sim/mcu-sim" "$root" </dev/null >"$root/mcu.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -e "$root/dev/ttyS2" ] && break; sleep 0.1; done
    KX20_BOX_ROOT="$root" "$build/kx20" </dev/null >"$root/box.out" 2>&1 &
    local box=$!
    pids+=($box)
    sleep 8  # start-up and the first item
    "$build/tools/idle-floor/kx20-idle-floor" </dev/null >/dev/null 2>&1 &
    local floor=$!
    pids+=($floor)
    sleep 1
    local b0 f0 b1 f1 t0 t1
    t0=$(threads "$box")
    b0=$(runtime "$box"); f0=$(runtime "$floor")
    per_thread "$box" >"$root/threads0"
    sleep "$seconds"
    b1=$(runtime "$box"); f1=$(runtime "$floor")
    per_thread "$box" >"$root/threads1"
    t1=$(threads "$box")
    [ "$t0" = "$t1" ] || echo "$name: the box started or ended threads meanwhile: its figure is not exact" >&2
    kill "${pids[@]}" 2>/dev/null || true
    wait "${pids[@]}" 2>/dev/null || true
    # The busiest threads of the box (the main loop is the one whose id is the box's).
    local per
    per=$(awk -v s="$seconds" -v main="$box" 'NR == FNR {t0[$1] = $2; next}
        ($1 in t0) && $2 > t0[$1] {printf "%.2f %s%s\n", 100 * ($2 - t0[$1]) / 1e9 / s, $1, ($1 == main ? "(main)" : "")}' \
        "$root/threads0" "$root/threads1" | sort -rn | head -6 | awk '{printf "  %s %s %%", $2, $1}')
    rm -rf "$root"
    awk -v n="$name" -v b=$((b1 - b0)) -v f=$((f1 - f0)) -v s="$seconds" 'BEGIN {
        bp = 100 * b / 1e9 / s; fp = 100 * f / 1e9 / s
        printf "%-16s box %5.1f %% of a core   floor %5.1f %%   box/floor %s\n", n, bp, fp,
               (fp > 0 ? sprintf("%.2f", bp / fp) : "n/a")
    }'
    echo "  threads:$per"
}

measure "idle clip" yes
measure "nothing playing" no
measure "corrupt clip" corrupt
