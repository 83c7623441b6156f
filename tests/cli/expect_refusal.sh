#!/bin/sh
# Runs tolv-solve with the given arguments in a scratch folder that holds hostile
# inputs (fifo.dat, passwd.dat, random.dat, folder.dat) and expects a refusal: status 2
# and exactly one line on standard error that contains the expected text.
#   expect_refusal.sh TOOL EXPECTED-TEXT ARG...
tool=$1 expected=$2
shift 2
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkfifo fifo.dat || { echo "mkfifo is missing"; exit 1; }
printf 'root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/bin/false\n' > passwd.dat
printf '\000\237\377=\001\002\r\n\177' > random.dat
mkdir folder.dat
# a tool that waits on the FIFO is stopped after a while and fails the test
err=$(HOME="$dir" timeout 30 "$tool" "$@" 2>&1 >/dev/null)
rc=$?
lines=$(printf '%s\n' "$err" | wc -l)
if [ "$rc" -ne 2 ] || [ "$lines" -ne 1 ]; then
  echo "expected status 2 and one line, got status $rc and: $err"
  exit 1
fi
case "$err" in
  *"$expected"*) exit 0 ;;
  *) echo "expected \"$expected\" in: $err"; exit 1 ;;
esac
