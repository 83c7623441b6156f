#!/usr/bin/env bash
# Rebuilds the 23 built-in reticles (configuration texts and pictures) in
# resources/reticles/ from resources/gen/reticles/reticles.txt.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="$root/build-gen-reticles"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tolv-gen-reticles >/dev/null
mkdir -p "$root/resources/reticles"
"$build/tolv-gen-reticles" "$here/reticles.txt" "$root/resources/reticles/"
echo "written: $(ls "$root/resources/reticles" | wc -l) files in resources/reticles/"
