#!/usr/bin/env bash
# Cross-builds the Windows plug-in and Standalone app (each checked: imports, exports, version resource),
# the engine's and services' tests and the VST3 test host (scripts/build-windows.sh --tests) and runs the
# tests under Wine, in a Wine prefix of the build folder and on a virtual display. What Windows or Wine
# cannot run is listed, with the reason, in tests/WindowsSkips.cmake.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VELTRANE_WINDOWS_BUILD_DIR:-build-windows}
jobs=${VELTRANE_JOBS:-$(nproc)}

./scripts/build-windows.sh --tests

export WINEPREFIX
WINEPREFIX=$(realpath "$build")/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"   # no .NET or browser engine to download; a crash ends the process instead of waiting in a debugger
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver

run=()
if [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

# A prefix is made once per build folder; each run starts from empty application data and temp folders.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX..."
    "${run[@]}" "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" -w   # the registry is written when the prefix's server ends
fi
for folder in "$WINEPREFIX"/drive_c/users/*/AppData/Roaming "$WINEPREFIX"/drive_c/users/*/AppData/Local/Temp \
              "$WINEPREFIX"/drive_c/users/*/Temp; do
    [ -d "$folder" ] && find "$folder" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
done

# Every test that needed a second run under Wine is named at the end (tests/RunUnderWineRetryingFailures.sh).
export VELTRANE_RETRY_LOG
VELTRANE_RETRY_LOG=$(realpath "$build")/wine-retries.log
rm -f "$VELTRANE_RETRY_LOG"

# One Wine server for the whole run (-p), and the prefix's own processes (services, the desktop) started
# once by wineboot, all with their output in a log of their own. Started by the first test instead, they
# would keep that test's output pipes open for as long as they run, so ctest would wait for them; and a
# server that ends a moment after its last process would meet the next test without the named objects
# of the last.
status=0
"${run[@]}" bash -c '
    "$3" -p >"$1/wineserver.log" 2>&1
    "$4" wineboot >>"$1/wineserver.log" 2>&1
    ctest --test-dir "$1" --output-on-failure --parallel "$2" --timeout 600
    result=$?
    "$3" -k 2>/dev/null || true   # ends the processes still left in this prefix, and the server
    exit $result' _ "$build" "$jobs" "$wineserver" "$wine" || status=$?

if [ -s "$VELTRANE_RETRY_LOG" ]; then
    echo "Tests run again under Wine:"
    cat "$VELTRANE_RETRY_LOG"
fi
exit $status
