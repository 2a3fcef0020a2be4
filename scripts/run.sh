#!/usr/bin/env bash
# Builds the client and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
bash scripts/build.sh build
exec ./build/vandrel "$@"
