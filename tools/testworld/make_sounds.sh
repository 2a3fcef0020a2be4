#!/bin/sh
# Makes the demo world's small sound pack: a few tones and noises generated
# with sox, written as Ogg Vorbis (44100 Hz, mono) under DIR in the layout the
# client looks for (DIR/soundpack/<name>.ogg):
#
#   tools/testworld/make_sounds.sh ~/.Vandrel
#
# Files that already exist are left alone.
set -eu
dir=${1:?usage: make_sounds.sh DIRECTORY}
make() {
  file="$dir/soundpack/$1.ogg"
  shift
  [ -s "$file" ] && return 0
  mkdir -p "$(dirname "$file")"
  sox -q -n -r 44100 -c 1 "$file.tmp.ogg" "$@"
  mv "$file.tmp.ogg" "$file"
}
make combat/hit synth 0.18 brownnoise fade 0 0.18 0.15 vol 0.8
make combat/miss synth 0.25 sine 1200-300 fade 0 0.25 0.2 vol 0.4
make combat/death synth 0.9 square 330-80 fade 0 0.9 0.6 vol 0.3
make village/bell synth 1.6 pluck C5 fade 0 1.6 1.3 vol 0.7
make weather/thunder synth 2.2 brownnoise lowpass 400 fade q 0.15 2.2 1.6 vol 0.9
