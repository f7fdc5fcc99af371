#!/usr/bin/env bash
# Makes a Word document of about MB megabytes for benchmarks: the clean proposal's parts, a
# body of numbered paragraphs taken in turn from the brand guidelines (about 4 MB of XML), and
# an embedded picture part of bytes that do not compress making up the rest of the size, as
# photographs do in real documents.
set -euo pipefail
# shellcheck source=scripts/samples/lib.sh
source "$(dirname "$0")/lib.sh"
megabytes=${1:?usage: make-big-docx.sh MB OUT} docx=${2:?usage: make-big-docx.sh MB OUT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

parts=('[Content_Types].xml' _rels/.rels docProps/core.xml docProps/app.xml
  word/_rels/document.xml.rels word/document.xml word/styles.xml word/numbering.xml)
(cd "$sources/proposal" && cp --parents "${parts[@]}" "$work")

# Paragraph texts of the brand guidelines, escaped for XML, repeated until the body holds
# about 4 MB of markup.
awk '/^\.PP/ { if (t != "") print t; t = ""; p = 1; next }
     /^\./ { if (p && t != "") print t; t = ""; p = 0; next }
     p { t = t (t == "" ? "" : " ") $0 }' "$sources/brand-guidelines.ms" |
  sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' > "$work/paragraphs.txt"
{
  echo '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
  echo '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
  awk -v limit=$((4 * 1024 * 1024)) '
    { para[n++] = $0 }
    END {
      for (i = 0; size < limit; i++) {
        line = sprintf("<w:p><w:r><w:t xml:space=\"preserve\">%d. %s</w:t></w:r></w:p>", i + 1, para[i % n])
        print line
        size += length(line)
      }
    }' "$work/paragraphs.txt"
  echo '</w:body></w:document>'
} > "$work/word/document.xml"

mkdir -p "$work/word/media"
filler=$((megabytes * 1024 * 1024 - 512 * 1024))
head -c "$filler" < <(openssl enc -aes-128-ctr -nosalt -K 0123456789abcdef0123456789abcdef \
  -iv 00000000000000000000000000000000 -in /dev/zero 2> /dev/null) > "$work/word/media/image1.bin"
find "$work" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$work" && zip -q -X -D -9 "$docx.zip" "${parts[@]}" word/media/image1.bin)
mv "$docx.zip" "$docx"
