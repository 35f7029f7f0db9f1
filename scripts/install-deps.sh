#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing need, and only
# what is missing. Runs as root directly, else through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libgl-dev libopenal-dev libexpat1-dev zlib1g-dev libminizip-dev
  libjpeg-dev libpng-dev libstb-dev libmng-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev python3 clang-14 libclang-rt-14-dev libclang-14-dev llvm-14-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick libgl1-mesa-dri locales openbox icewm fluxbox xfwm4 dbus-daemon picom wmctrl i3-wm
  librsvg2-bin python3-pil python3-numpy
  pulseaudio pulseaudio-utils sox
)

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  log=$(mktemp)
  if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq \
         --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log"; rm -f "$log"; echo "Package installation failed." >&2; exit 1
  fi
  rm -f "$log"
fi

# The number parsers must ignore the user's locale; the tests prove it under a
# locale with a decimal comma, which has to exist for the proof to mean anything.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null || true
  fi
fi
