#!/usr/bin/env bash
# Cross-builds Veltrane for Windows x86-64 with MinGW-w64: installs what is missing, builds the static
# libraries Windows lacks (scripts/build-windows-deps.sh, cached) and the plug-in, and leaves
#   build-windows/Veltrane.vst3   (the bundle: Contents/x86_64-win/Veltrane.vst3)
#   build-windows/Veltrane.exe    (the Standalone app)
# Both need only Windows' own DLLs; the script checks that and the plug-in's exports.
#
#   scripts/build-windows.sh [--no-standalone] [--tests]
#
# --tests also builds the Windows test programs (scripts/test-windows.sh runs them under Wine);
# --no-standalone leaves the Standalone app out. VELTRANE_WINDOWS_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

standalone=true
tests=OFF
for argument in "$@"; do
    case "$argument" in
        --no-standalone) standalone=false ;;
        --tests) tests=ON ;;
        *) echo "unknown option: $argument" >&2; exit 2 ;;
    esac
done

./scripts/install-deps.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev binutils-mingw-w64-x86-64 dpkg-dev wine64

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
build=${VELTRANE_WINDOWS_BUILD_DIR:-build-windows}
jobs=${VELTRANE_JOBS:-$(nproc)}

./scripts/build-windows-deps.sh "$build/deps"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/MinGWw64.cmake" -DVELTRANE_WINDOWS_DEPS="$(realpath "$build/deps/prefix")" \
      -DVELTRANE_BUILD_TESTS="$tests" -DVELTRANE_BUILD_HOST="$tests"

targets=(Veltrane_VST3)
$standalone && targets+=(Veltrane_Standalone)
[ "$tests" = ON ] && targets+=(veltrane_tests veltrane_test_host)
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"

artefacts="$build/Veltrane_artefacts/Release"
rm -rf "$build/Veltrane.vst3"
cp -r "$artefacts/VST3/Veltrane.vst3" "$build/Veltrane.vst3"
$standalone && cp "$artefacts/Standalone/Veltrane.exe" "$build/Veltrane.exe"

# A DLL beside the plug-in would have to be installed with it: only Windows' own may be imported. Hosts
# and Explorer show the version resource's versions.
version=$(sed -n 's/^project (Veltrane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
./scripts/check-windows-binary.sh --version "$version" "$build/Veltrane.vst3/Contents/x86_64-win/Veltrane.vst3" GetPluginFactory InitDll ExitDll
$standalone && ./scripts/check-windows-binary.sh --version "$version" "$build/Veltrane.exe"

echo "Windows plug-in: $build/Veltrane.vst3 (copy the folder to C:\\Program Files\\Common Files\\VST3)"
$standalone && echo "Windows Standalone app: $build/Veltrane.exe"
exit 0
