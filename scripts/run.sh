#!/usr/bin/env bash
# Builds the client and starts it against our own game server, tools/testworld,
# on 127.0.0.1. The client runs with HOME pointing at a demo home directory
# under the build tree; its server settings file (.Vandrel/server.cfg) names
# the server's port and trusts the server's throwaway certificate authority,
# which testworld makes afresh on every run. The server stops when the client
# exits. Arguments are passed on to the client.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
build=${VANDREL_BUILD_DIR:-build}
bash scripts/deps.sh
# Only what runs here: the client and the test game server.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target vandrel testworld

demo="$top/$build/demo-home"
config="$demo/.Vandrel"
mkdir -p "$config"
chmod 700 "$demo" "$config"
log="$demo/testworld.log"

world=""
stop_world() {
  if [ -n "$world" ] && kill -0 "$world" 2>/dev/null; then
    kill "$world" 2>/dev/null || true
    wait "$world" 2>/dev/null || true
  fi
}
trap stop_world EXIT INT TERM

"./$build/tools/testworld/testworld" --port 0 --ca-out "$config/world-ca.pem" >"$log" 2>&1 &
world=$!

port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^testworld listening on 127\.0\.0\.1 port \([0-9][0-9]*\)$/\1/p' "$log")
  [ -n "$port" ] && break
  if ! kill -0 "$world" 2>/dev/null; then
    echo "testworld did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "testworld did not report its port:" >&2
  cat "$log" >&2
  exit 1
fi

cat >"$config/server.cfg" <<EOF
<?xml version="1.0" encoding="ISO-8859-1"?>
<server_config>
  <game_host>localhost</game_host>
  <game_port>$port</game_port>
  <tls_verify>1</tls_verify>
  <tls_ca_file>$config/world-ca.pem</tls_ca_file>
</server_config>
EOF
chmod 600 "$config/server.cfg"

echo "testworld on 127.0.0.1 port $port (log: $log); starting the client"
status=0
HOME="$demo" "./$build/vandrel" "$@" || status=$?
exit $status
