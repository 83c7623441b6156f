#!/bin/sh
# Builds the two help documents from their groff sources, reproducibly: the same
# sources give the same bytes (SOURCE_DATE_EPOCH fixes the dates gropdf writes,
# and only the standard PDF fonts are used, so nothing is embedded).
# Usage: resources/gen/make_help.sh   (from anywhere; needs groff)
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
export SOURCE_DATE_EPOCH=1749168000  # 2025-06-06, the release's build date
export LC_ALL=C
for doc in TOLVHelp TOLVHowTo; do
  tmp="$here/help/.$doc.pdf.tmp"
  groff -ms -t -Tpdf "$here/help/src/$doc.ms" > "$tmp"
  mv "$tmp" "$here/help/$doc.pdf"
  echo "$doc.pdf: $(wc -c < "$here/help/$doc.pdf") bytes"
done
