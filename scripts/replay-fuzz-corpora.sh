#!/usr/bin/env bash
# Replays each fuzz target's corpus with its built replay program (scripts/fuzz.sh --replay builds them),
# one program at a time, each in a home of its own, and prints the counts. A program that fails (a sanitizer
# report ends it with an error) or that is still running after the bound fails the run; either way the
# corpus and the input it was on are named.
#
#   scripts/replay-fuzz-corpora.sh <build folder> <corpus folder> <target names...>
#
# VELTRANE_REPLAY_BOUND: seconds one program may take (default 180). Each takes about a second normally,
# so only a hang (a reader looping for ever) reaches it; without it such a run would wait for CI's limit.
set -uo pipefail

build=$1
corpora=$2
shift 2
bound=${VELTRANE_REPLAY_BOUND:-180}

failed=0 total=0 summary=()
for t in "$@"; do
    home="$build/replay-home/$t"
    rm -rf "$home" && mkdir -p "$home"
    log="$build/replay-$t.log"

    # The program names each input before it runs it: the last name is the input it was on.
    HOME="$(cd "$home" && pwd)" timeout --kill-after=10 "$bound" "$build/tests/fuzz/veltrane_fuzz_$t" "$corpora/$t" \
        > "$log" 2>&1
    status=$?
    input=$(sed -n 's/^Replaying //p' "$log" | tail -n 1)

    if [ "$status" -eq 0 ]; then
        n=$(sed -n 's/^Replayed \([0-9]*\) inputs$/\1/p' "$log")
        total=$((total + ${n:-0}))
        summary+=("  $t: ${n:-0} inputs, no report")
        continue
    fi

    failed=$((failed + 1))
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        summary+=("  $t: HUNG: stopped after ${bound} s on ${input:-no input yet}")
    else
        summary+=("  $t: FAILED with status $status on ${input:-no input yet} (its log is above)")
    fi
    echo "Replay of $t (the inputs that passed left out):"
    grep -v '^Replaying ' "$log"
    [ -n "$input" ] && echo "It was on $input"
done

echo "Sanitized fuzz replay (AddressSanitizer + UndefinedBehaviorSanitizer):"
printf '%s\n' "${summary[@]}"
echo "  $total inputs in $# corpora, $failed failed"
exit $((failed > 0))
