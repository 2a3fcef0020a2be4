#!/usr/bin/env bash
# Runs one test program on an X server of its own, so that the pixels it reads
# back from the screen are its own windows' and never those of another test
# that the parallel run shows at the same place on a shared display.
#   tests/common/on_own_x.sh PROGRAM [ARGS...]   exits as PROGRAM did
set -u
log=$(mktemp "${TMPDIR:-/tmp}/on_own_x.XXXXXX") || exit 1
# -displayfd: the server takes a free display number itself and writes it
# once it accepts connections, so servers started at once cannot collide.
# -terminate: it exits when its last client, the test, has gone, even if
# this script is killed before it can stop the server.
exec {number_fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -terminate 2>"$log")
xvfb=$!
stop_server() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -f "$log"
}
trap stop_server EXIT
number=
read -r -t 60 number <&"$number_fd"
exec {number_fd}<&-
case $number in
  '' | *[!0-9]*)
    echo "on_own_x.sh: Xvfb did not start:" >&2
    cat "$log" >&2
    exit 1
    ;;
esac
DISPLAY=":$number" "$@"
status=$?
# A test killed by a signal is reported as killed by it, not as a plain failure.
if [ "$status" -gt 128 ] && [ "$status" -le 192 ]; then
  trap - EXIT
  stop_server
  kill -s $((status - 128)) $$
fi
exit "$status"
