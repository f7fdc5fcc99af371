#!/usr/bin/env bash
# Makes proposal.docx (with a comment and a tracked change) and proposal-clean.docx (changes
# accepted, no comment) in OUT_DIR from the WordprocessingML parts in sources/proposal, and
# hostile.docx (content that must stay inert when previewed) from sources/hostile.
set -euo pipefail
# shellcheck source=scripts/samples/lib.sh
source "$(dirname "$0")/lib.sh"
out=$(cd "${1:?usage: make-docx.sh OUT_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Parts in a fixed order, [Content_Types].xml first as readers expect.
parts=('[Content_Types].xml' _rels/.rels docProps/core.xml docProps/app.xml
  word/_rels/document.xml.rels word/document.xml word/styles.xml word/numbering.xml)

zip_parts() { # DIR OUT PART...
  local dir=$1 docx=$2
  shift 2
  # zip stores each file's time and mode: make both the same on every machine.
  find "$dir" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
  find "$dir" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$docx"
  (cd "$dir" && zip -q -X -D -9 "$docx" "$@")
}

cp -r "$sources/proposal" "$work/review"
zip_parts "$work/review" "$out/proposal.docx" "${parts[@]}" word/comments.xml

mkdir -p "$work/clean"
(cd "$sources/proposal" && cp --parents "${parts[@]}" "$work/clean")
xsltproc -o "$work/clean/word/document.xml" "$sources/accept-changes.xsl" "$sources/proposal/word/document.xml"
sed -i '/comments/d' "$work/clean/[Content_Types].xml" "$work/clean/word/_rels/document.xml.rels"
zip_parts "$work/clean" "$out/proposal-clean.docx" "${parts[@]}"

cp -r "$sources/hostile" "$work/hostile"
zip_parts "$work/hostile" "$out/hostile.docx" '[Content_Types].xml' _rels/.rels word/_rels/document.xml.rels \
  word/document.xml word/media/payload.svg
