#!/usr/bin/env bash
# Makes a demo box root from a build: demo-root.sh BUILD ROOT.
set -euo pipefail
build=$1
root=$2
"$build/tools/demo-root/kx20-demo-root" "$root"
# Bitmap fonts and code tables made at build time (sparse files: holes stay holes).
mkdir -p "$root/mnt/net1/vod_tarn/font"
if [ -d "$build/data/font" ]; then cp --sparse=always "$build/data/font/"* "$root/mnt/net1/vod_tarn/font/"; fi
# The demo's media (build target demo_media): three-minute songs, a one-minute
# idle clip and background video.
media="$build/demo_media"
put() { mkdir -p "$(dirname "$root/$2")"; cp "$media/$1" "$root/$2"; }
put idle.mpg  mnt/net1/vod_tarn/conti0.mpg
put bg.mpg    mnt/net_bs/img4/BG.mpg
put song1.mpg mnt/net1/song/0/00/00001.mpg
put song2.mpg mnt/net1/song/0/00/00002.mpg
put song3.avi mnt/net1/song/0/00/00003.avi
put song4.mkv mnt/net1/song/10/00/00/10000001.mkv
put song5.mp4 mnt/net1/song/10/00/00/10000002.mp4
put song6.mp3 mnt/net1/song/10/00/00/10000003.mp3
for scene in meeting station road restaurant construction_site majiang; do
    put scene.mp3 "mnt/net1/vod_tarn/scene_audio/$scene.mp3"
done
for k in 1 2 3; do
    put effect44.wav "mnt/net1/vod_tarn/effect/effect0$k.wav"
    put effect48.wav "mnt/net1/vod_tarn/effect/effect1$k.wav"
done
