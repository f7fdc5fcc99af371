# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# Sourced by the sample scripts: fixed dates, locale and fonts, so that every run writes the
# same bytes, and the few steps more than one script needs.
export SOURCE_DATE_EPOCH=1764547200 # 2025-12-01 00:00:00 UTC
export TZ=UTC LC_ALL=C.UTF-8
samples_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sources="$samples_dir/sources"
font_dir=/usr/share/fonts/opentype/urw-base35

# A4 PDF with embedded fonts from a groff source (ms macros, tbl tables, UTF-8 input).
ms_to_pdf() { # SOURCE OUT
  groff -k -t -ms -dpaper=a4 -P-pa4 -P-e -Tpdf "$1" > "$2"
}

# Ghostscript stamps the clock time and an id made from it into every PDF it writes; pin both
# (same length, so the cross-reference offsets stay right).
pin_pdf_stamp() { # PDF
  perl -0777 -pi -e '
    s{/(CreationDate|ModDate)\s*\(D:\d{14}}{/$1(D:20251201000000}g;
    s{/ID\s*\[<([0-9A-Fa-f]+)><([0-9A-Fa-f]+)>\]}{"/ID [<" . ("0" x length $1) . "><" . ("0" x length $2) . ">]"}ge;
  ' "$1"
}
