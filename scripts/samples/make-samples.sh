#!/usr/bin/env bash
# Makes the demo and fixture sample files from Debian tools only; the same bytes on every run.
#
#   make-samples.sh OUT_DIR                 the default set (see README.md)
#   make-samples.sh OUT_DIR --big-pdf N     only big-N-pages.pdf: N pages of text
#   make-samples.sh OUT_DIR --big-docx MB   only big-MBmb.docx: a Word document of about MB MB
#   make-samples.sh OUT_DIR --long-audio S  only long-audio-Ss.mp3: S seconds of sound
#   make-samples.sh OUT_DIR --bytes N NAME  only NAME: N bytes that do not compress
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage() {
  sed -n 's/^#   //p' "$0" >&2
  exit 2
}
count() { # VALUE: a whole number above zero, or the usage
  [[ $1 =~ ^[1-9][0-9]{0,11}$ ]] || { echo "not a positive whole number: $1" >&2; usage; }
}

(($# >= 1)) || usage
missing=()
for tool in groff gs convert ffmpeg espeak-ng xsltproc zip perl openssl; do
  command -v "$tool" > /dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "make-samples.sh: missing ${missing[*]}; scripts/install-deps.sh installs them" >&2
  exit 1
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
shift

# Everything is made in a scratch folder beside the output and moved in when complete, so an
# interrupted run never leaves a half-written file under a final name.
stage=$(mktemp -d "$out/.making.XXXXXX")
trap 'rm -rf "$stage"' EXIT

case ${1:-} in
  "")
    "$here/make-pdfs.sh" "$stage"
    "$here/make-docx.sh" "$stage"
    "$here/make-images.sh" "$stage"
    "$here/make-media.sh" "$stage"
    cp "$here/sources/readme.md" "$here/sources/meeting-notes.txt" "$stage"
    ;;
  --big-pdf)
    (($# == 2)) || usage
    count "$2"
    "$here/make-big-pdf.sh" "$2" "$stage/big-$2-pages.pdf"
    ;;
  --big-docx)
    (($# == 2)) || usage
    count "$2"
    "$here/make-big-docx.sh" "$2" "$stage/big-$2mb.docx"
    ;;
  --long-audio)
    (($# == 2)) || usage
    count "$2"
    "$here/make-long-audio.sh" "$2" "$stage/long-audio-$2s.mp3"
    ;;
  --bytes)
    (($# == 3)) || usage
    count "$2"
    [[ $3 =~ ^[A-Za-z0-9][A-Za-z0-9._-]*$ ]] || { echo "NAME must be a plain file name: $3" >&2; usage; }
    # AES in counter mode over zeros with a fixed key: the same incompressible bytes every run.
    head -c "$2" < <(openssl enc -aes-128-ctr -nosalt -K 0123456789abcdef0123456789abcdef \
      -iv 00000000000000000000000000000000 -in /dev/zero 2> /dev/null) > "$stage/$3"
    ;;
  *) usage ;;
esac

for made in "$stage"/*; do
  mv -f "$made" "$out/"
  echo "$out/$(basename "$made")"
done
