#!/usr/bin/env bash
# Installs what is missing, builds the plug-in, the tests and the test host, and runs every test; replays the
# fuzz corpora under the address and undefined-behaviour sanitizers; then cross-builds the same for Windows
# and runs it under Wine (scripts/test-windows.sh).
# VELTRANE_SKIP_WINDOWS=1 leaves the Windows leg out of a quick local run; CI always runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

# ccache shares objects between checkouts when paths are taken relative to the project folder.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}

build=${VELTRANE_BUILD_DIR:-build}
jobs=${VELTRANE_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BUILD_TESTS=ON -DVELTRANE_BUILD_HOST=ON
cmake --build "$build" --parallel "$jobs"

# The host tests and anything that opens a window want a display; Xvfb gives one on a headless machine.
run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
"${run[@]}" ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600

# Every fuzz corpus replayed under AddressSanitizer and UndefinedBehaviorSanitizer: a small build of only the
# replay programs and the readers they reach (build-replay); a sanitizer report fails the run.
./scripts/fuzz.sh --replay

if [ "${VELTRANE_SKIP_WINDOWS:-0}" != 1 ]; then
    ./scripts/test-windows.sh
fi
