#!/usr/bin/env bash
# Writes the media of the demo box root into OUTDIR: six songs of three minutes,
# one of each kind the catalogue names (MPEG-1, MPEG-2, AVI, MKV, MP4, MP3), the
# one-minute idle clip and the one-minute background video of the touch
# interface. Each song has its own picture and tone, with a clock of its seconds.
# Usage: make_demo_media.sh OUTDIR [FFMPEG]
set -euo pipefail
. "$(dirname "$0")/media_setup.sh"
song=180
idle=60
# testsrc draws the seconds played; the hue tells the songs apart.
pic() { echo "testsrc=size=$1:rate=25:duration=$song,hue=h=$2"; }
tone() { echo "sine=frequency=$1:sample_rate=$2:beep_factor=2:duration=$song"; }

# The idle clip: colour bars and a low tone, MPEG-1 system stream.
ff -f lavfi -i "smptebars=size=352x240:rate=25:duration=$idle" \
   -f lavfi -i "sine=frequency=220:sample_rate=44100:duration=$idle" \
   -c:v mpeg1video -b:v 400k -c:a mp2 -b:a 96k -ac 2 -f mpeg "$tmp/idle.mpg"
# The touch interface's background video: MPEG-1 video only.
ff -f lavfi -i "testsrc2=size=352x240:rate=25:duration=$idle" -c:v mpeg1video -b:v 300k -f mpeg "$tmp/bg.mpg"

ff -f lavfi -i "$(pic 352x240 0)" -f lavfi -i "$(tone 440 44100)" \
   -c:v mpeg1video -b:v 400k -c:a mp2 -b:a 96k -ac 2 -f mpeg "$tmp/song1.mpg"
ff -f lavfi -i "$(pic 720x480 60)" -f lavfi -i "$(tone 494 48000)" \
   -c:v mpeg2video -b:v 1000k -c:a mp2 -b:a 128k -ac 2 -f vob "$tmp/song2.mpg"
ff -f lavfi -i "$(pic 352x240 120)" -f lavfi -i "$(tone 523 44100)" \
   -c:v mpeg4 -b:v 400k -c:a libmp3lame -b:a 96k -f avi "$tmp/song3.avi"
ff -f lavfi -i "$(pic 352x288 180)" -f lavfi -i "$(tone 587 44100)" \
   -c:v mpeg4 -b:v 400k -c:a libmp3lame -b:a 96k -f matroska "$tmp/song4.mkv"
ff -f lavfi -i "$(pic 640x360 240)" -f lavfi -i "$(tone 659 44100)" \
   -c:v libx264 -preset ultrafast -pix_fmt yuv420p -b:v 400k -c:a aac -b:a 96k -f mp4 "$tmp/song5.mp4"
ff -f lavfi -i "$(tone 698 44100)" -ac 2 -c:a libmp3lame -b:a 96k -f mp3 "$tmp/song6.mp3"
# The scene pop-up's ambience (one file for all six scenes) and the crowd effects
# at both sample rates.
ff -f lavfi -i "sine=frequency=150:sample_rate=44100:beep_factor=4:duration=30" -ac 2 -c:a libmp3lame -b:a 64k \
   -f mp3 "$tmp/scene.mp3"
ff -f lavfi -i "sine=frequency=880:sample_rate=44100:duration=1" -ac 2 -c:a pcm_s16le -f wav "$tmp/effect44.wav"
ff -f lavfi -i "sine=frequency=880:sample_rate=48000:duration=1" -ac 2 -c:a pcm_s16le -f wav "$tmp/effect48.wav"

mv "$tmp"/* "$out"/
