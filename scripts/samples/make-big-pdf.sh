#!/usr/bin/env bash
# Makes an N-page PDF of text for benchmarks: each page headed "Section i", with paragraphs
# taken in turn from the brand guidelines.
set -euo pipefail
# shellcheck source=scripts/samples/lib.sh
source "$(dirname "$0")/lib.sh"
pages=${1:?usage: make-big-pdf.sh PAGES OUT} pdf=${2:?usage: make-big-pdf.sh PAGES OUT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v pages="$pages" '
  # Collect the paragraphs: the text lines between a .PP and the next request.
  /^\.PP/ { if (text != "") para[n++] = text; text = ""; inpara = 1; next }
  /^\./ { if (inpara && text != "") para[n++] = text; text = ""; inpara = 0; next }
  inpara { text = text $0 "\n" }
  END {
    if (inpara && text != "") para[n++] = text
    print ".nh\n.lg 0\n.kern 0\n.nr HY 0\n.na\n.ds FAM H\n.nr PS 11\n.nr VS 15\n.ds CH\n.ds CF Page \\\\n%"
    for (p = 1; p <= pages; p++) {
      if (p > 1) print ".bp"
      printf ".SH\nSection %d\n", p
      for (i = 0; i < 4; i++) printf ".PP\n%s", para[k++ % n]
    }
  }' "$sources/brand-guidelines.ms" > "$work/big.ms"
ms_to_pdf "$work/big.ms" "$pdf"
