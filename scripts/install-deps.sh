#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named as arguments; only what is missing.
set -euo pipefail

packages=(juce-modules-source cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev
          libbenchmark-dev ccache xvfb xauth libcurl4-openssl-dev libx11-dev xclip libexpat1-dev "$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
