#!/usr/bin/env bash
# Installs what is missing, builds the plug-in, copies the VST3 to ~/.vst3 and starts the Standalone app.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

build=${VELTRANE_BUILD_DIR:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_BUILD_HOST=OFF
cmake --build "$build" --parallel "$(nproc)" --target Veltrane_VST3 Veltrane_Standalone

artefacts="$build/Veltrane_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Veltrane.vst3"
cp -r "$artefacts/VST3/Veltrane.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Veltrane.vst3"

if [ -z "${DISPLAY:-}" ]; then
    echo "No display: the Standalone app was built at $artefacts/Standalone/Veltrane but not started."
    exit 0
fi
exec "$artefacts/Standalone/Veltrane"
