#!/usr/bin/env bash
# Sets up, builds, makes a demo box root and runs the box program on it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
root="${KX20_DEMO_ROOT:-$top/demo-root}"
bash "$top/scripts/demo-root.sh" "$build" "$root"
echo "demo: box root $root; control port $root/tmp/kx20.ctl (try: $build/tools/kx20-ctl/kx20-ctl $root ir 0xA05FF708)"
export KX20_BOX_ROOT="$root"
# The front-panel microcontroller runs in the foreground and takes the keys
# typed here (q and Enter, or Ctrl-C, ends the demo); the box starts once the
# simulator's serial port exists.
rm -f "$root/dev/ttyS2"
( while [ ! -e "$root/dev/ttyS2" ]; do sleep 0.1; done; exec "$build/kx20" ) &
box=$!
trap 'kill "$box" 2>/dev/null; wait "$box" 2>/dev/null' EXIT
"$build/tools/mcu-sim/mcu-sim" "$root"
