#!/bin/sh
# scripts/run builds the program it starts and nothing else: run from a copy of the scripts
# with cmake and dpkg-query stood in by recorders, and no display, it asks cmake to build the
# target tolv alone (then refuses to start for want of a display). scripts/test builds all.
#   run_builds_program_alone.sh SOURCE-DIR
src=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/scripts" "$dir/bin"
cp "$src/scripts/run" "$src/scripts/setup" "$src/scripts/test" "$dir/scripts/"
cat > "$dir/bin/cmake" <<'STUB'
#!/bin/sh
echo "cmake $*" >> "$CMAKE_CALLS"
STUB
cat > "$dir/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok installed'
STUB
cat > "$dir/bin/ctest" <<'STUB'
#!/bin/sh
exit 0
STUB
chmod +x "$dir/bin/cmake" "$dir/bin/dpkg-query" "$dir/bin/ctest"
export CMAKE_CALLS="$dir/calls" PATH="$dir/bin:$PATH"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u TOLV_TARGETS sh -c "bash '$dir/scripts/run'" >/dev/null 2>&1
builds=$(grep -- '--build' "$dir/calls")
case "$builds" in
  *"--target tolv") ;;
  *) echo "scripts/run built: $builds"; exit 1 ;;
esac
[ "$(printf '%s\n' "$builds" | wc -l)" -eq 1 ] || { echo "scripts/run built more than once: $builds"; exit 1; }
: > "$dir/calls"
env -u TOLV_TARGETS bash "$dir/scripts/test" "$dir/build" >/dev/null 2>&1
builds=$(grep -- '--build' "$dir/calls")
case "$builds" in
  *--target*) echo "scripts/test built only: $builds"; exit 1 ;;
  "") echo "scripts/test built nothing"; exit 1 ;;
esac
exit 0
