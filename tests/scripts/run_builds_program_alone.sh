#!/bin/sh
# scripts/run builds the program it starts and nothing else: run from a copy of the scripts
# with cmake and dpkg-query stood in by recorders, and no display, it asks cmake to build the
# target tolv alone (then refuses to start for want of a display). scripts/test builds all.
# Each says its steps, one line each: the build, and for scripts/run the start.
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
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u TOLV_TARGETS sh -c "bash '$dir/scripts/run'" >"$dir/said" 2>/dev/null
builds=$(grep -- '--build' "$dir/calls")
case "$builds" in
  *"--target tolv") ;;
  *) echo "scripts/run built: $builds"; exit 1 ;;
esac
[ "$(printf '%s\n' "$builds" | wc -l)" -eq 1 ] || { echo "scripts/run built more than once: $builds"; exit 1; }
said=$(cat "$dir/said")
[ "$said" = "Building tolv in $dir/build (some minutes the first time)" ] || { echo "scripts/run said: $said"; exit 1; }
# with a display and the program built (a recorder), the start is said before it
: > "$dir/calls"
mkdir -p "$dir/build/app"
cat > "$dir/build/app/tolv" <<'STUB'
#!/bin/sh
echo "tolv $*" >> "$CMAKE_CALLS"
STUB
chmod +x "$dir/build/app/tolv"
env -u TOLV_TARGETS QT_QPA_PLATFORM=offscreen bash "$dir/scripts/run" >"$dir/said" 2>/dev/null
said=$(cat "$dir/said")
expected="Building tolv in $dir/build (some minutes the first time)
Starting TOLV: $dir/build/app/tolv"
[ "$said" = "$expected" ] || { echo "scripts/run said: $said"; exit 1; }
grep -qx "tolv " "$dir/calls" || { echo "scripts/run did not start the program"; exit 1; }
: > "$dir/calls"
env -u TOLV_TARGETS bash "$dir/scripts/test" "$dir/build" >"$dir/said" 2>/dev/null
builds=$(grep -- '--build' "$dir/calls")
case "$builds" in
  *--target*) echo "scripts/test built only: $builds"; exit 1 ;;
  "") echo "scripts/test built nothing"; exit 1 ;;
esac
grep -qx "Building TOLV and its tests in $dir/build (some minutes the first time)" "$dir/said" ||
  { echo "scripts/test said: $(cat "$dir/said")"; exit 1; }
exit 0
