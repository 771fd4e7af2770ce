#!/usr/bin/env bash
# Sets up, builds, makes a demo box root and runs the box program on it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
root="${KX20_DEMO_ROOT:-$top/demo-root}"
"$build/tools/demo-root/kx20-demo-root" "$root"
# Bitmap fonts and code tables made at build time (sparse files: holes stay holes).
mkdir -p "$root/mnt/net1/vod_tarn/font"
cp --sparse=always "$build/data/font/"* "$root/mnt/net1/vod_tarn/font/"
# Media for the demo catalogue and the idle clip, from the generated test media.
media="$build/media_fixtures"
put() { mkdir -p "$(dirname "$root/$2")"; cp "$media/$1" "$root/$2"; }
put mpeg1.mpg mnt/net1/vod_tarn/conti0.mpg
put mpeg1.mpg mnt/net1/song/0/00/00001.mpg
put mpeg2.mpg mnt/net1/song/0/00/00002.mpg
put avi.avi   mnt/net1/song/0/00/00003.avi
put mkv.mkv   mnt/net1/song/10/00/00/10000001.mkv
put mp4.mp4   mnt/net1/song/10/00/00/10000002.mp4
put mp3.mp3   mnt/net1/song/10/00/00/10000003.mp3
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
