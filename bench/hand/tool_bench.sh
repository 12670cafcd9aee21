#!/usr/bin/env bash
# Whole-process speed of quillor-hand: the program reads a generated corpus of 20,000 request
# lines (score lines, waits lines, and a mix with the other modes and faulty lines) and writes
# its answers. Given a second quillor-hand (an older build), it times both and checks that their
# answers are the same, byte for byte.
#
#   bench/hand/tool_bench.sh BIN_DIR [OTHER_QUILLOR_HAND]
#
# BIN_DIR holds quillor-hand and hand_tool_corpus (build/bin). Uses hyperfine when it is
# installed, else the shell's own clock.
set -euo pipefail
bin="${1:?usage: tool_bench.sh BIN_DIR [OTHER_QUILLOR_HAND]}"
other="${2:-}"
tool="$bin/quillor-hand"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for mode in score waits mixed; do
    "$bin/hand_tool_corpus" --mode "$mode" --count 20000 >"$work/$mode.txt"
done

if [ -n "$other" ]; then
    for mode in score waits mixed; do
        "$tool" <"$work/$mode.txt" >"$work/$mode.new"
        "$other" <"$work/$mode.txt" >"$work/$mode.old"
        if cmp -s "$work/$mode.new" "$work/$mode.old"; then
            echo "$mode: the same answers ($(wc -l <"$work/$mode.new") lines)"
        else
            echo "$mode: the answers differ:"
            cmp "$work/$mode.new" "$work/$mode.old" || true
        fi
    done
fi

for mode in score waits mixed; do
    echo "== $mode lines"
    if command -v hyperfine >/dev/null; then
        commands=("'$tool' < '$work/$mode.txt' > /dev/null")
        [ -n "$other" ] && commands+=("'$other' < '$work/$mode.txt' > /dev/null")
        hyperfine --warmup 2 --runs 15 "${commands[@]}"
    else
        for program in "$tool" ${other:+"$other"}; do
            start=$(date +%s%N)
            for _ in 1 2 3 4 5; do "$program" <"$work/$mode.txt" >/dev/null; done
            echo "$program: $(((($(date +%s%N) - start) / 5) / 1000000)) ms per run"
        done
    fi
done
