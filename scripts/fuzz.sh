#!/usr/bin/env bash
# Builds the fuzz targets (and only the readers they reach) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each for the given time, starting from (and adding to) a copy of its checked-in corpus.
#
#   scripts/fuzz.sh [seconds per target, default 300] [target names...]
#   scripts/fuzz.sh --replay
#   scripts/fuzz.sh --replay <ctest regex of more tests>
#
# --replay needs no clang: it builds only the replay programs and the readers they reach (four JUCE modules,
# no plug-in or editor) with AddressSanitizer and UndefinedBehaviorSanitizer in build-replay, replays every
# checked-in corpus under them and prints the counts (scripts/replay-fuzz-corpora.sh); any sanitizer report,
# or a program still running after its bound (VELTRANE_REPLAY_BOUND seconds, default 180), fails the run and
# names the input. scripts/test.sh runs it. With a regex it builds the whole test program sanitized in
# build-asan instead and runs the tests the regex names beside the replay: for people, not CI, as the
# sanitized build of all of JUCE takes long.
#
# New findings are written as crash-*/leak-*/timeout-* files under <build>/fuzz-runs/<target>/; minimise one
# with the target binary and -minimize_crash=1, mend the reader, and check the input into tests/fuzz/corpus/
# so every normal build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

all=(State SyncFile AutoAdvance Settings McpRequest Preset PortableProject Progression Compile)

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(pwd)/tests/sanitizers/ubsan.supp
export LSAN_OPTIONS=suppressions=$(pwd)/tests/sanitizers/lsan.supp

if [ "${1:-}" = "--replay" ] && [ -z "${2:-}" ]; then
    build=${VELTRANE_REPLAY_BUILD_DIR:-build-replay}
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_READERS_ONLY=ON -DVELTRANE_SANITIZE=address
    cmake --build "$build" --parallel "${VELTRANE_JOBS:-$(nproc)}"

    # A sanitizer report ends a program with an error; a program still running after its bound is stopped.
    export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
    exec ./scripts/replay-fuzz-corpora.sh "$build" tests/fuzz/corpus "${all[@]}"
fi

if [ "${1:-}" = "--replay" ]; then
    more=$2
    build=${VELTRANE_ASAN_BUILD_DIR:-build-asan}
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DVELTRANE_SANITIZE=address -DVELTRANE_BUILD_TESTS=ON -DVELTRANE_BUILD_HOST=OFF
    targets=("${all[@]/#/veltrane_fuzz_}" veltrane_tests)
    cmake --build "$build" --parallel "${VELTRANE_JOBS:-3}" --target "${targets[@]}"

    # A report of either sanitizer ends the program with an error, so ctest counts it as a failure.
    # JUCE's own few faults are suppressed by name (tests/sanitizers), so a report is always ours.
    export ASAN_OPTIONS=detect_leaks=1
    regex="^fuzz_replay_|$more"
    cd "$build"
    exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest -R "$regex" --output-on-failure --timeout 1200
fi

./scripts/install-deps.sh

packages=(clang)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

seconds=${1:-300}
shift || true
targets=("${@:-${all[@]}}")

build=${VELTRANE_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${VELTRANE_JOBS:-3}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DVELTRANE_SANITIZE=address -DVELTRANE_FUZZ=ON -DVELTRANE_READERS_ONLY=ON
cmake --build "$build" --parallel "$jobs" --target "${targets[@]/#/veltrane_fuzz_}"

# Undefined behaviour stops the run like a crash; JUCE's leak detector and ours agree on leaks.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1

summary=()
for t in "${targets[@]}"; do
    out="$build/fuzz-runs/$t"
    rm -rf "$out" && mkdir -p "$out/corpus"
    cp tests/fuzz/corpus/"$t"/* "$out/corpus/"
    log="$out/fuzz.log"
    set +e
    (cd "$out" && HOME="$PWD" "../../tests/fuzz/veltrane_fuzz_$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=4096 -max_len=1048576 -print_final_stats=1 corpus) > "$log" 2>&1
    status=$?
    set -e
    runs=$(grep -E "^stat::number_of_executed_units" "$log" | awk '{print $2}')
    findings=$(find "$out" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
    summary+=("$t: ${runs:-0} executions, $findings findings (exit $status)")
done

printf '%s\n' "${summary[@]}"
