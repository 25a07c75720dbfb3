#!/usr/bin/env bash
# Proves the Wine retry wrapper with a small fake test program that prints what a GoogleTest program
# prints: a run that fails a test and then crashes must fail, whatever the retry of that test would say, and
# so must one whose summary ends before it has listed every failed test it counted; a run that reports its
# failures in a whole summary gets them run again, each named in the retry log.
# Runs on Linux: the wrapper's Wine is `env`, which starts the fake program as it is.
#
#   RunUnderWineRetryingFailuresTest.sh <wrapper> <scratch folder>
set -uo pipefail

wrapper=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

# The fake program. FAKE_RUN says what the whole run does; a run with a filter naming single tests is a
# retry, which passes unless FAKE_RETRY=fail.
fake="$work/fake_tests.exe"
cat > "$fake" <<'EOF'
#!/usr/bin/env bash
filter=${1#--gtest_filter=}
if [[ "$filter" != -* && "$filter" != "*" ]]; then
    echo "[ RUN      ] $filter"
    if [ "${FAKE_RETRY:-pass}" = fail ]; then echo "[  FAILED  ] $filter (1 ms)"; exit 1; fi
    echo "[       OK ] $filter (1 ms)"
    echo "[==========] 1 test from 1 test suite ran. (1 ms total)"
    echo "[  PASSED  ] 1 test."
    exit 0
fi
echo "[ RUN      ] Early.Fails"
echo "[  FAILED  ] Early.Fails (3 ms)"
echo "[ RUN      ] Later.Crashes"
case "$FAKE_RUN" in
    crash) kill -SEGV $$ ;;
    abort) echo "terminate called without an active exception"; exit 3 ;;
    truncated)
        echo "[==========] 2 tests from 2 test suites ran. (5 ms total)"
        echo "[  PASSED  ] 1 test."
        echo "[  FAILED  ] 1 test, listed below:"
        exit 1 ;;
    cut-in-list)
        echo "[  FAILED  ] Later.Crashes (1 ms)"
        echo "[==========] 2 tests from 2 test suites ran. (5 ms total)"
        echo "[  PASSED  ] 0 tests."
        echo "[  FAILED  ] 2 tests, listed below:"
        echo "[  FAILED  ] Early.Fails"
        exit 1 ;;
    whole)
        echo "[       OK ] Later.Crashes (1 ms)"
        echo "[==========] 2 tests from 2 test suites ran. (5 ms total)"
        echo "[  PASSED  ] 1 test."
        echo "[  FAILED  ] 1 test, listed below:"
        echo "[  FAILED  ] Early.Fails"
        echo
        echo " 1 FAILED TEST"
        exit 1 ;;
esac
EOF
chmod +x "$fake"

failures=0

# run | retry | expected wrapper status (0 or "fails") | a line the retry log must hold, or "none"
cases=(
    "crash|pass|fails|none"
    "abort|pass|fails|none"
    "truncated|pass|fails|none"
    "cut-in-list|pass|fails|none"
    "whole|pass|0|fake_tests.exe: Running again, alone, after a failure under Wine: Early.Fails"
    "whole|pass|0|fake_tests.exe: Passed on the second run under Wine: Early.Fails"
    "whole|fail|fails|fake_tests.exe: Failed again on the second run under Wine: Early.Fails"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r run retry expected line <<< "$entry"
    retryLog="$work/retries-$run-$retry.log"
    rm -f "$retryLog"

    FAKE_RUN=$run FAKE_RETRY=$retry VELTRANE_RETRY_LOG=$retryLog "$wrapper" env "$fake" "-Skipped.*" > "$work/out.txt" 2>&1
    status=$?

    if [ "$expected" = fails ] && [ "$status" -eq 0 ]; then
        echo "FAIL: run '$run' (retry $retry) passed; it must fail:" && cat "$work/out.txt"
        failures=$((failures + 1))
    elif [ "$expected" = 0 ] && [ "$status" -ne 0 ]; then
        echo "FAIL: run '$run' (retry $retry) failed with status $status; it must pass:" && cat "$work/out.txt"
        failures=$((failures + 1))
    fi

    if [ "$line" = none ]; then
        if [ -s "$retryLog" ]; then
            echo "FAIL: run '$run' ran a test again:" && cat "$retryLog"
            failures=$((failures + 1))
        fi
    elif ! grep -qxF "$line" "$retryLog" 2>/dev/null; then
        echo "FAIL: run '$run' (retry $retry): the retry log lacks \"$line\"; wrapper output:" && cat "$work/out.txt"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "The retry wrapper passed all ${#cases[@]} cases."
exit $((failures > 0))
