#!/usr/bin/env bash
# Runs a Windows test program under Wine, then once more, alone, the few tests that failed.
# Wine's timers, pipes and loopback sockets are slow and uneven on a busy machine; a test that fails
# twice fails the run, a crash fails it at once, and every test that needed the second run is named.
#
#   RunUnderWineRetryingFailures.sh <wine> <test program> <gtest filter>
set -uo pipefail

wine=$1
program=$2
filter=$3
mostRetried=5

log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$wine" "$program" "--gtest_filter=$filter" 2>&1 | tr -d '\r' | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && exit 0

# Each failed test's own line ends with its time: "[  FAILED  ] Suite.Name (12 ms)".
mapfile -t failed < <(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\)\(, where .*\)\{0,1\} ([0-9]* ms)$/\1/p' "$log" | sort -u)

if [ ${#failed[@]} -eq 0 ]; then
    echo "The test program ended with status $status before reporting a failed test." >&2
    exit "$status"
fi
if [ ${#failed[@]} -gt $mostRetried ]; then
    echo "${#failed[@]} tests failed: more than Wine's unevenness explains, so none is run again." >&2
    exit "$status"
fi

echo
echo "Running again, alone: ${failed[*]}"
"$wine" "$program" "--gtest_filter=$(IFS=:; echo "${failed[*]}")" 2>&1 | tr -d '\r'
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && echo "Passed on the second run under Wine: ${failed[*]}"
exit "$status"
