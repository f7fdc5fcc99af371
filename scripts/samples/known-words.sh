#!/usr/bin/env bash
# Places the words of TABLE on one A4 page (PDF_OUT) and writes their boxes, as percentages of
# the page from its top-left corner, to JSON_OUT. Widths come from troff itself; the box runs
# from the font's ascender to its descender (Helvetica: 0.718 and 0.207 of the size).
set -euo pipefail
# shellcheck source=scripts/samples/lib.sh
source "$(dirname "$0")/lib.sh"
table=${1:?usage: known-words.sh TABLE PDF_OUT JSON_OUT} pdf=${2:?} json=${3:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each word: set font and size, report its width in device units (1/1000 pt), then print it
# with its baseline at the given height (troff puts a line's baseline one line space down).
awk '
  BEGIN { print ".pl 29.7c\n.po 0\n.nf\n.fam H" }
  /^#/ || NF < 5 { next }
  {
    printf ".ft %s\n.ps %s\n.vs %sp\n.nr w \\w\x27%s\x27\n.tm %s \\nw\n", $4, $3, $3, $5, $5
    printf ".sp |%sc-1v\n\\h\x27|%sc\x27%s\n", $2, $1, $5
  }' "$table" > "$work/words.tr"
groff -dpaper=a4 -P-pa4 -P-e -Tpdf "$work/words.tr" > "$pdf" 2> "$work/widths"

awk -v widths="$work/widths" '
  BEGIN {
    while ((getline line < widths) > 0) { split(line, f, " "); width[f[1]] = f[2] / 1000 }
    pt_per_cm = 72 / 2.54; page_w = 21 * pt_per_cm; page_h = 29.7 * pt_per_cm
    printf "{\n  \"page\": {\"widthPt\": %.3f, \"heightPt\": %.3f},\n  \"words\": [", page_w, page_h
  }
  /^#/ || NF < 5 { next }
  {
    if (!($5 in width)) { print "no width for " $5 > "/dev/stderr"; exit 1 }
    x = $1 * pt_per_cm; base = $2 * pt_per_cm; top = base - 0.718 * $3; h = 0.925 * $3
    printf "%s\n    {\"text\": \"%s\", \"page\": 1, \"x\": %.3f, \"y\": %.3f, \"width\": %.3f, \"height\": %.3f}",
      (n++ ? "," : ""), $5, 100 * x / page_w, 100 * top / page_h, 100 * width[$5] / page_w, 100 * h / page_h
  }
  END { print "\n  ]\n}" }' "$table" > "$json"
