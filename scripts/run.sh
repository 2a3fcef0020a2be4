#!/usr/bin/env bash
# Builds the client and starts it against our own game server, tools/testworld,
# with its demo world on 127.0.0.1. The client runs with HOME pointing at a demo
# home directory under the build tree (build/demo-home):
#   - .Vandrel/server.cfg names the server's port and trusts the server's
#     throwaway certificate authority, which testworld keeps in world-tls/ and
#     reuses across runs (a restarted server is still trusted), and names
#     testworld's sound-pack server;
#   - soundpack-server/soundpack holds a few generated sounds, which testworld
#     serves over HTTP on 127.0.0.1 and the client's updater fetches into
#     .Vandrel/soundpack;
#   - on the first run, the demo character's settings file
#     (.Vandrel/char_configs/Tester.cfg) turns on the direction pad and the
#     tabbed channel window, which are off in a fresh configuration directory.
# The server stops when the client exits. Arguments are passed on to the client.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
build=${VANDREL_BUILD_DIR:-build}
bash scripts/deps.sh
# Configured once; the build reruns CMake by itself when a CMake file changed.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Only what runs here: the client and the test game server.
# (ninja's lines for a build with nothing to do are left out).
if ! cmake --build "$build" --target vandrel testworld |
  { grep -v -e '^ninja: no work to do\.$' -e 'Re-checking globbed directories' || true; }; then
  echo "the build failed" >&2
  exit 1
fi

demo="$top/$build/demo-home"
config="$demo/.Vandrel"
mkdir -p "$config"
chmod 700 "$demo" "$config"
log="$demo/testworld.log"
published="$demo/soundpack-server"
sh tools/testworld/make_sounds.sh "$published" || echo "run.sh: the demo sounds could not be made (sox); the demo runs without them" >&2
mkdir -p "$published/soundpack"
chars="$config/char_configs"
if [ ! -e "$chars/Tester.cfg" ]; then
  mkdir -p "$chars"
  chmod 700 "$chars"
  cat >"$chars/Tester.cfg" <<EOF
<single_config>
  <name>Tester</name>
  <direction_button_enable>1</direction_button_enable>
  <channel_window_enable>1</channel_window_enable>
</single_config>
EOF
fi

world=""
stop_world() {
  if [ -n "$world" ] && kill -0 "$world" 2>/dev/null; then
    kill "$world" 2>/dev/null || true
    wait "$world" 2>/dev/null || true
  fi
}
trap stop_world EXIT INT TERM

# Starts testworld on port $1 with its sound-pack server on port $2 (0: any
# free one); sets port and sound_port, or leaves port empty when the server
# could not listen there.
start_world() {
  port=""
  "./$build/tools/testworld/testworld" --port "$1" --tls-dir "$demo/world-tls" \
    --soundpack "$published/soundpack" --soundpack-port "$2" >"$log" 2>&1 &
  world=$!
  for _ in $(seq 1 200); do
    sound_port=$(sed -n 's/^testworld serving a sound pack of [0-9]* files on 127\.0\.0\.1 port \([0-9][0-9]*\)$/\1/p' "$log")
    if [ -n "$sound_port" ]; then
      port=$(sed -n 's/^testworld listening on 127\.0\.0\.1 port \([0-9][0-9]*\)$/\1/p' "$log")
      return 0
    fi
    kill -0 "$world" 2>/dev/null || { wait "$world" 2>/dev/null || true; world=""; return 0; }
    sleep 0.05
  done
}

# The ports of the last run when they are still free, so that a client left
# running can connect again; any free ports otherwise.
last_port=$(sed -n 's|^ *<game_port>\([0-9][0-9]*\)</game_port>$|\1|p' "$config/server.cfg" 2>/dev/null || true)
last_sound_port=$(sed -n 's|^ *<soundpack_port>\([0-9][0-9]*\)</soundpack_port>$|\1|p' "$config/server.cfg" 2>/dev/null || true)
port=""
if [ -n "$last_port" ] && [ -n "$last_sound_port" ]; then start_world "$last_port" "$last_sound_port"; fi
if [ -z "$port" ]; then
  stop_world
  start_world 0 0
fi
if [ -z "$port" ]; then
  echo "testworld did not start:" >&2
  cat "$log" >&2
  exit 1
fi

cat >"$config/server.cfg" <<EOF
<?xml version="1.0" encoding="ISO-8859-1"?>
<server_config>
  <game_host>localhost</game_host>
  <game_port>$port</game_port>
  <tls_verify>1</tls_verify>
  <tls_ca_file>$demo/world-tls/ca.pem</tls_ca_file>
  <soundpack_host>127.0.0.1</soundpack_host>
  <soundpack_port>$sound_port</soundpack_port>
</server_config>
EOF
chmod 600 "$config/server.cfg"

echo "testworld's demo world on 127.0.0.1 port $port, its sound pack on port $sound_port (log: $log); starting the client"
status=0
HOME="$demo" "./$build/vandrel" "$@" || status=$?
exit $status
