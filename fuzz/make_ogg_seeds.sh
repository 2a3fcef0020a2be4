#!/usr/bin/env bash
# Makes the seed files of the Ogg decoder target: a few tiny Ogg Vorbis files
# (mono and stereo, three rates and qualities) encoded with oggenc from a
# generated two-tone signal. Usage: make_ogg_seeds.sh OUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# name channels rate frames quality
while read -r name channels rate frames quality; do
  python3 - "$work/$name.raw" "$channels" "$rate" "$frames" <<'PY'
import math, struct, sys
path, channels, rate, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
with open(path, "wb") as f:
    for i in range(frames):
        t = i / rate
        for c in range(channels):
            v = int(12000 * math.sin(2 * math.pi * (330 + 110 * c) * t) + 4000 * math.sin(2 * math.pi * 1250 * t))
            f.write(struct.pack("<h", v))
PY
  oggenc -Q -r -B 16 -C "$channels" -R "$rate" --raw-endianness 0 -q "$quality" -o "$out/$name.ogg" "$work/$name.raw"
done <<'LIST'
mono_8k 1 8000 400 -1
stereo_22k 2 22050 1500 2
mono_44k 1 44100 3000 6
LIST
