#!/usr/bin/env bash
# Writes the small media files the tests play and probe into OUTDIR, each about
# 1.5 s long: MPEG-1 and MPEG-2 program streams, a DVD VOB, transport streams,
# AVI, MP4, MKV with two audio tracks, MP3 and WAV; an effect sound (and its
# bare 44-byte header), a 1920x1080 clip, DVD program streams of 1 and 3 MiB, and
# the background video of the touch interface.
# Usage: make_media_fixtures.sh OUTDIR [FFMPEG]
set -euo pipefail
. "$(dirname "$0")/media_setup.sh"
len=1.5
pic() { echo "testsrc=size=$1:rate=25:duration=$len"; }
tone() { echo "sine=frequency=$1:sample_rate=$2:duration=$len"; }

# Background video of the touch interface: MPEG-1 video only, colour bars.
ff -f lavfi -i "smptebars=size=352x240:rate=25:duration=$len" -c:v mpeg1video -f mpeg "$tmp/bg.mpg"
# MPEG-1 system stream: MPEG-1 video 0xE0, MPEG audio 0xC0 at 44.1 kHz.
ff -f lavfi -i "$(pic 352x240)" -f lavfi -i "$(tone 440 44100)" \
   -c:v mpeg1video -c:a mp2 -ac 2 -f mpeg "$tmp/mpeg1.mpg"
# The same with a second audio stream 0xC1.
ff -f lavfi -i "$(pic 352x240)" -f lavfi -i "$(tone 440 44100)" -f lavfi -i "$(tone 880 44100)" \
   -map 0 -map 1 -map 2 -c:v mpeg1video -c:a mp2 -ac 2 -f mpeg "$tmp/mpeg1_2audio.mpg"
# MPEG-2 program stream, 48 kHz.
ff -f lavfi -i "$(pic 720x480)" -f lavfi -i "$(tone 440 48000)" \
   -c:v mpeg2video -c:a mp2 -ac 2 -f vob "$tmp/mpeg2.mpg"
# DVD video object: navigation packs and AC-3 in private stream 1 (0x80).
ff -f lavfi -i "$(pic 720x480)" -f lavfi -i "$(tone 440 48000)" \
   -c:v mpeg2video -c:a ac3 -ac 2 -f dvd "$tmp/dvd.vob"
# Transport stream: video PID 0x100, audio PID 0x101.
ff -f lavfi -i "$(pic 352x240)" -f lavfi -i "$(tone 440 48000)" \
   -c:v mpeg2video -c:a mp2 -ac 2 -f mpegts "$tmp/ts.ts"
# Transport stream whose audio PIDs come as 0x82 (MPEG), 0x80 (AC-3), 0x81 (AAC).
ff -f lavfi -i "$(pic 352x240)" -f lavfi -i "$(tone 440 48000)" -f lavfi -i "$(tone 550 48000)" \
   -f lavfi -i "$(tone 660 48000)" -map 0 -map 1 -map 2 -map 3 \
   -c:v mpeg2video -c:a:0 mp2 -c:a:1 ac3 -c:a:2 aac \
   -streamid 0:0x100 -streamid 1:0x82 -streamid 2:0x80 -streamid 3:0x81 -f mpegts "$tmp/ts_3audio.ts"
# Transport stream with nine audio tracks, PIDs 0x109 down to 0x101.
args=(-f lavfi -i "$(pic 352x240)")
maps=(-map 0 -streamid 0:0x100)
for i in 1 2 3 4 5 6 7 8 9; do
  args+=(-f lavfi -i "$(tone $((300 + 50 * i)) 48000)")
  maps+=(-map "$i" -streamid "$i:$((0x10A - i))")
done
ff "${args[@]}" "${maps[@]}" -c:v mpeg2video -c:a mp2 -f mpegts "$tmp/ts_9audio.ts"
# AVI: MPEG-4 part 2 and MP3.
ff -f lavfi -i "$(pic 352x240)" -f lavfi -i "$(tone 440 44100)" \
   -c:v mpeg4 -c:a libmp3lame -f avi "$tmp/avi.avi"
# MP4: H.264 at 1280x720 and AAC.
ff -f lavfi -i "$(pic 1280x720)" -f lavfi -i "$(tone 440 44100)" \
   -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -f mp4 "$tmp/mp4.mp4"
# MKV at 720x576 with two audio tracks: MP3 (44.1 kHz) and AC-3 (48 kHz).
ff -f lavfi -i "$(pic 720x576)" -f lavfi -i "$(tone 440 44100)" -f lavfi -i "$(tone 880 48000)" \
   -map 0 -map 1 -map 2 -c:v mpeg4 -c:a:0 libmp3lame -c:a:1 ac3 -f matroska "$tmp/mkv.mkv"
# MP3, stereo 44.1 kHz.
ff -f lavfi -i "$(tone 440 44100)" -ac 2 -c:a libmp3lame -b:a 128k -f mp3 "$tmp/mp3.mp3"
# WAV, 16-bit stereo 48 kHz.
ff -f lavfi -i "$(tone 440 48000)" -ac 2 -c:a pcm_s16le -f wav "$tmp/wav.wav"

# Effect sound: 16-bit stereo 44.1 kHz, half a second; the header alone.
ff -f lavfi -i "sine=frequency=660:sample_rate=44100:duration=0.5" -ac 2 -c:a pcm_s16le -f wav "$tmp/effect.wav"
head -c 44 "$tmp/effect.wav" > "$tmp/effect_44.wav"
# A 1920x1080 MPEG-2 clip without sound.
ff -f lavfi -i "$(pic 1920x1080)" -an -c:v mpeg2video -f vob "$tmp/hd1080.mpg"
# DVD program streams cut to 1 MiB and 3 MiB.
# (noise keeps the pictures large).
ff -f lavfi -i "$(pic 720x480)" -f lavfi -i "$(tone 440 48000)" -vf noise=alls=100:allf=t \
   -c:v mpeg2video -q:v 2 -c:a ac3 -ac 2 -f dvd "$tmp/dvd_big.vob"
head -c 1048576 "$tmp/dvd_big.vob" > "$tmp/vob_1m.vob"
head -c 3145728 "$tmp/dvd_big.vob" > "$tmp/vob_3m.vob"
rm "$tmp/dvd_big.vob"

mv "$tmp"/* "$out"/
