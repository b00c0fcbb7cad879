#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running РТ(К) need, and with --test
# also those that only the tests and the benchmark need. Only what is missing is
# installed; apt-get runs as root, through sudo otherwise.
#
#   tools/install-deps.sh [--test]
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config   # build tools
    qt6-base-dev qt6-base-dev-tools    # Qt Core, Gui, Widgets, Test
    qt6-multimedia-dev                 # Qt Multimedia: the hymn page's player
    gstreamer1.0-plugins-good          # the WAV parser that Qt Multimedia's GStreamer backend needs
    libgif-dev                         # writing the GIF pictures at build time
    librsvg2-bin                       # rendering the SVG picture sources at build time
    fonts-paratype                     # PT Sans, the stand-in face for "MS Sans Serif" and "Arial"
    fonts-liberation2                  # the lettering of the pictures, rendered at build time
)
if [ "${1:-}" = "--test" ]; then
    packages+=(
        clang libclang-rt-14-dev       # the fuzz target: libFuzzer and the sanitizers
        xvfb xauth                     # a display for the benchmark and screenshots
    )
elif [ $# -gt 0 ]; then
    echo "usage: $0 [--test]" >&2
    exit 2
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
