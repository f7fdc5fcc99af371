#!/usr/bin/env bash
# Makes brand-guidelines.pdf, scan.pdf, known-words.pdf and known-words.json in OUT_DIR.
set -euo pipefail
# shellcheck source=scripts/samples/lib.sh
source "$(dirname "$0")/lib.sh"
out=${1:?usage: make-pdfs.sh OUT_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ms_to_pdf "$sources/brand-guidelines.ms" "$out/brand-guidelines.pdf"

# A scanned page: the letter rendered to pixels only, so the PDF has no text layer.
ms_to_pdf "$sources/scan-letter.ms" "$work/letter.pdf"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfimage8 -r120 \
  -sOutputFile="$out/scan.pdf" "$work/letter.pdf"
pin_pdf_stamp "$out/scan.pdf"

"$samples_dir/known-words.sh" "$sources/known-words.txt" "$out/known-words.pdf" "$out/known-words.json"
