#!/usr/bin/env bash
# Proves the sanitized replay's bound (scripts/replay-fuzz-corpora.sh) with fake replay programs that print
# what the real one prints: one that hangs on an input must be stopped after the bound and fail the run,
# naming its corpus and that input; one that fails names its input too; a run where all pass passes. Then
# checks that the real replay program names each input as the script expects.
#
#   FuzzReplayBoundTest.sh <replay script> <scratch folder> <a real replay program>
set -uo pipefail

script=$1
work=$2
realProgram=$3
rm -rf "$work"
mkdir -p "$work/build/tests/fuzz" "$work/corpus"

# Each fake replays the files of its corpus in order; FAKE_<name> says what it does on the file "trouble".
for name in Quick Hangs Crashes; do
    mkdir -p "$work/corpus/$name"
    printf 'a' > "$work/corpus/$name/first"
    printf 'b' > "$work/corpus/$name/trouble"
    printf 'c' > "$work/corpus/$name/zlast"
    cat > "$work/build/tests/fuzz/veltrane_fuzz_$name" <<EOF
#!/usr/bin/env bash
n=0
for file in "\$1"/*; do
    echo "Replaying \$file"
    if [ "\$(basename "\$file")" = trouble ]; then
        case "$name" in
            Hangs) exec sleep 600 ;;
            Crashes) echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow" >&2; exit 1 ;;
        esac
    fi
    n=\$((n + 1))
done
echo "Replayed \$n inputs"
EOF
    chmod +x "$work/build/tests/fuzz/veltrane_fuzz_$name"
done

failures=0

# targets | expected status (0 or "fails") | a line the output must hold
cases=(
    "Quick|0|  Quick: 3 inputs, no report"
    "Quick|0|  3 inputs in 1 corpora, 0 failed"
    "Quick Hangs Quick|fails|  Hangs: HUNG: stopped after 2 s on $work/corpus/Hangs/trouble"
    "Quick Hangs Quick|fails|  6 inputs in 3 corpora, 1 failed"
    "Crashes|fails|  Crashes: FAILED with status 1 on $work/corpus/Crashes/trouble (its log is above)"
    "Crashes|fails|==1==ERROR: AddressSanitizer: heap-buffer-overflow"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r targets expected line <<< "$entry"
    read -r -a names <<< "$targets"

    VELTRANE_REPLAY_BOUND=2 "$script" "$work/build" "$work/corpus" "${names[@]}" > "$work/out.txt" 2>&1
    status=$?

    if [ "$expected" = fails ] && [ "$status" -eq 0 ]; then
        echo "FAIL: replaying '$targets' passed; it must fail:" && cat "$work/out.txt"
        failures=$((failures + 1))
    elif [ "$expected" = 0 ] && [ "$status" -ne 0 ]; then
        echo "FAIL: replaying '$targets' failed with status $status; it must pass:" && cat "$work/out.txt"
        failures=$((failures + 1))
    fi

    if ! grep -qxF -- "$line" "$work/out.txt"; then
        echo "FAIL: replaying '$targets': the output lacks \"$line\":" && cat "$work/out.txt"
        failures=$((failures + 1))
    fi
done

# The real program names each input before it runs it, as the script reads them.
"$realProgram" "$work/corpus/Quick/first" > "$work/real.txt" 2>&1
for line in "Replaying $work/corpus/Quick/first" "Replayed 1 inputs"; do
    if ! grep -qxF -- "$line" "$work/real.txt"; then
        echo "FAIL: the real replay program did not print \"$line\":" && cat "$work/real.txt"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "The replay's bound passed all ${#cases[@]} cases."
exit $((failures > 0))
