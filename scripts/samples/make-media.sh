#!/usr/bin/env bash
# Makes teaser.mp4 (H.264/AAC), teaser.webm (VP9/Opus), voiceover.wav and voiceover.mp3 in
# OUT_DIR: the video from ffmpeg's own sources, the voice from espeak-ng.
set -euo pipefail
# shellcheck source=scripts/samples/lib.sh
source "$(dirname "$0")/lib.sh"
out=${1:?usage: make-media.sh OUT_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bold="$font_dir/NimbusSans-Bold.otf"

# bitexact keeps version strings and random ids out of the containers; one thread keeps the
# encoders' choices the same on every machine.
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
exact=(-fflags +bitexact -map_metadata -1 -flags:v +bitexact -flags:a +bitexact -threads 1)

# Five seconds: a slow warm gradient, the title fading in, a soft two-note chord fading out.
video="gradients=s=640x360:r=25:d=5:c0=0xE9B949:c1=0xB5651D:c2=0xA23E48:nb_colors=3:seed=7:speed=0.02,
drawtext=fontfile=$bold:text='Spring at Bloom':fontsize=56:fontcolor=0xF7F1E3:x=(w-tw)/2:y=(h-th)/2:alpha='min(1,t/1.5)',
format=yuv420p"
audio="aevalsrc='0.25*(sin(2*PI*262*t)+sin(2*PI*392*t))*exp(-0.4*t)':s=48000:d=5,aformat=channel_layouts=stereo"

ff -f lavfi -i "$video" -f lavfi -i "$audio" "${exact[@]}" \
  -c:v libx264 -preset medium -crf 26 -profile:v high -pix_fmt yuv420p \
  -c:a aac -b:a 96k -movflags +faststart "$out/teaser.mp4"
ff -f lavfi -i "$video" -f lavfi -i "$audio" "${exact[@]}" \
  -c:v libvpx-vp9 -b:v 0 -crf 38 -deadline good -cpu-used 4 -row-mt 0 \
  -c:a libopus -b:a 64k "$out/teaser.webm"

espeak-ng -v en-gb -s 165 -f "$sources/voiceover.txt" -w "$work/voice.wav"
# Half a second of silence before and after, as a recording would have.
pad="adelay=500,apad=pad_dur=0.5"
ff -i "$work/voice.wav" "${exact[@]}" -af "$pad" -c:a pcm_s16le "$out/voiceover.wav"
ff -i "$work/voice.wav" "${exact[@]}" -af "$pad" -c:a libmp3lame -b:a 64k \
  -id3v2_version 0 -write_id3v1 0 "$out/voiceover.mp3"
