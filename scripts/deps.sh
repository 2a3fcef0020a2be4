#!/usr/bin/env bash
# Installs every Debian package the client, its tools and its tests need.
# Idempotent and non-interactive; installs only what is missing. Needs root (or sudo).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libwxgtk3.2-dev libcairo2-dev libglib2.0-dev portaudio19-dev libvorbisidec-dev libogg-dev libssl-dev zlib1g-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core xvfb xauth x11-utils xdotool xclip imagemagick openbox
  openssl alsa-utils sox python3 vorbis-tools ccache
)
# One query for all of them: a start with everything present costs only this.
installed=" "
while IFS='=' read -r name status; do
  case "$status" in ii*) installed+="$name " ;; esac
done < <(dpkg-query -W -f='${Package}=${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  case "$installed" in *" $p "*) ;; *) missing+=("$p") ;; esac
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
