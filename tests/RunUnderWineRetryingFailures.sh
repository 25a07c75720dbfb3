#!/usr/bin/env bash
# Runs a Windows test program under Wine, then once more, alone, the few tests that failed.
# Wine's timers, pipes and loopback sockets are slow and uneven on a busy machine; a test that fails
# twice fails the run, and every test that needed the second run is named.
#
# A failed test is run again only when the program got to the end of its run and printed GoogleTest's
# final summary: a program that ended without it (a crash, an abort, a kill) may have crashed in a test
# that never reported, and running only the reported failures again would hide that, so the run fails.
#
#   RunUnderWineRetryingFailures.sh <wine> <test program> <gtest filter>
#
# Each retry is also appended, with the tests' names, to the file VELTRANE_RETRY_LOG names (when set),
# which scripts/test-windows.sh prints at the end of its run.
set -uo pipefail

wine=$1
program=$2
filter=$3
mostRetried=5

log=$(mktemp)
trap 'rm -f "$log"' EXIT

note()
{
    echo "$1"
    [ -n "${VELTRANE_RETRY_LOG:-}" ] && echo "$(basename "$program"): $1" >> "$VELTRANE_RETRY_LOG"
    return 0
}

"$wine" "$program" "--gtest_filter=$filter" 2>&1 | tr -d '\r' | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && exit 0

# The end of a run: "[==========] 12 tests from 3 test suites ran. (40 ms total)", then the passed count and,
# when some failed, "[  FAILED  ] 2 tests, listed below:" with one "[  FAILED  ] Suite.Name" line each.
summary=$(grep -n '^\[==========\] [0-9]* tests\{0,1\} from [0-9]* test suites\{0,1\} ran\.' "$log" | tail -n 1 | cut -d: -f1)

if [ -z "$summary" ]; then
    echo "The test program ended with status $status without GoogleTest's final summary: it crashed or was" \
         "stopped during a test, so no failed test is run again." >&2
    exit "$status"
fi

listed=$(tail -n "+$summary" "$log" | sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:$/\1/p')
mapfile -t failed < <(tail -n "+$summary" "$log" \
                      | sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\)\(, where .*\)\{0,1\}$/\1/p' | sort -u)

if [ ${#failed[@]} -eq 0 ] || [ "${listed:-0}" -ne ${#failed[@]} ]; then
    echo "The test program ended with status $status and its summary names no failed test to run again." >&2
    exit "$status"
fi
if [ ${#failed[@]} -gt $mostRetried ]; then
    echo "${#failed[@]} tests failed: more than Wine's unevenness explains, so none is run again." >&2
    exit "$status"
fi

echo
for name in "${failed[@]}"; do
    note "Running again, alone, after a failure under Wine: $name"
done

"$wine" "$program" "--gtest_filter=$(IFS=:; echo "${failed[*]}")" 2>&1 | tr -d '\r'
status=${PIPESTATUS[0]}

for name in "${failed[@]}"; do
    if [ "$status" -eq 0 ]; then
        note "Passed on the second run under Wine: $name"
    else
        note "Failed again on the second run under Wine: $name"
    fi
done
exit "$status"
