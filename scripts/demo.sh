#!/usr/bin/env bash
# Sets up, builds the box program and the tools the demo runs, makes a demo box
# root and runs the box on it: bash scripts/demo.sh [classic].
# classic: the root keeps only skins img1 and img2, so the box starts the
# classic touch interface (with more skins start-up forces the third generation).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target kx20-hostbox mcu-sim kx20-ctl kx20-demo-root kx20_fonts_full demo_media
root="${KX20_DEMO_ROOT:-$top/demo-root}"
bash "$top/scripts/demo-root.sh" "$build" "$root"
if [ "${1:-}" = classic ]; then
    rm -rf "$root"/mnt/vod_tarn/kx20/img[3-9]*
fi
mkdir -p "$root/tmp"
ctl="$build/tools/kx20-ctl/kx20-ctl"
cat <<EOF
demo: box root $root
  keys: type digits, arrows, Enter, Backspace here; q ends the demo.
  from another shell: $ctl $root ir 0xA05FF708     (see README, IR key codes)
                      $build/tools/mcu-sim/mcu-sim $root --send 'touch 1633 1081 0x81' 'touch 1633 1081 0x84'
                      $ctl $root shot tv /tmp/tv   (demo-root/tmp/tv.png)
  box output: $root/tmp/box.log    microcontroller log: $root/tmp/mcu-sim.log
EOF
export KX20_BOX_ROOT="$root"
# The box starts once the simulator's serial port exists; its output goes to a
# file, so that this terminal is the front panel's.
rm -f "$root/dev/ttyS2"
( while [ ! -e "$root/dev/ttyS2" ]; do sleep 0.1; done; exec "$build/tools/kx20-hostbox/kx20-hostbox" </dev/null >"$root/tmp/box.log" 2>&1 ) &
box=$!
# The simulator reads this terminal (no job control here: it stays in the
# terminal's foreground group); whichever of the two ends first ends the other.
exec 3<&0
"$build/tools/mcu-sim/mcu-sim" "$root" --log "$root/tmp/mcu-sim.log" <&3 &
mcu=$!
exec 3<&-
trap 'kill -TERM "$box" "$mcu" 2>/dev/null || true' INT TERM HUP
status=0
wait -n "$box" "$mcu" || true
if kill -0 "$box" 2>/dev/null; then
    kill -TERM "$box" 2>/dev/null || true
    wait "$box" || status=$?
    wait "$mcu" || true
else
    wait "$box" || status=$?
    kill -TERM "$mcu" 2>/dev/null || true
    wait "$mcu" || true
fi
[ "$status" -eq 0 ] || echo "demo: the box exited with status $status (see $root/tmp/box.log)" >&2
exit "$status"
