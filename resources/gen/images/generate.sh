#!/usr/bin/env bash
# Redraws the built-in pictures in resources/images/ (the logo, the panel icons,
# the scissors, the animal pictures and the field-target silhouettes).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="$root/build-gen-images"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tolv-gen-images >/dev/null
mkdir -p "$root/resources/images"
"$build/tolv-gen-images" "$root/resources/images/"
echo "written: $(ls "$root/resources/images" | wc -l) files in resources/images/"
