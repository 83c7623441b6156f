#!/bin/sh
# Builds the two help documents from their groff sources, reproducibly: the same
# sources give the same bytes (SOURCE_DATE_EPOCH fixes the dates gropdf writes,
# and only the standard PDF fonts are used, so nothing is embedded).
# Usage: resources/gen/make_help.sh [output folder]
#   without a folder the carried copies in resources/help/ are rewritten.
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/help}"
export SOURCE_DATE_EPOCH=1749168000  # 2025-06-06, the release's build date
export LC_ALL=C
for doc in TOLVHelp TOLVHowTo; do
  tmp="$out/.$doc.pdf.tmp"
  groff -ms -t -Tpdf "$here/help/src/$doc.ms" > "$tmp"
  mv "$tmp" "$out/$doc.pdf"
  echo "$doc.pdf: $(wc -c < "$out/$doc.pdf") bytes"
done
