#!/usr/bin/env bash
# Makes SECONDS of sound as an MP3 for benchmarks: a tone whose loudness swells and fades,
# so that a waveform drawn from it has shape.
set -euo pipefail
# shellcheck source=scripts/samples/lib.sh
source "$(dirname "$0")/lib.sh"
seconds=${1:?usage: make-long-audio.sh SECONDS OUT} mp3=${2:?usage: make-long-audio.sh SECONDS OUT}
ffmpeg -nostdin -hide_banner -loglevel error -y \
  -f lavfi -i "aevalsrc='0.4*sin(2*PI*220*t)*(0.55+0.45*sin(2*PI*t/7))':s=22050:d=$seconds" \
  -fflags +bitexact -map_metadata -1 -flags:a +bitexact -threads 1 \
  -c:a libmp3lame -b:a 64k -id3v2_version 0 -write_id3v1 0 "$mp3"
