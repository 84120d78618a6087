#!/usr/bin/env bash
# The journal window over a ledger of ~1,000,000 items (Release build): the
# time from the entry point until the first screen of entries and the first
# entry's items are painted, on the default period (this month) and on every
# date, the rows read from the server by then, and each run's peak memory.
# Medians of $RUNS runs, each in a fresh process. Not a timed test.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
ITEMS=${ITEMS:-1000000}
RUNS=${RUNS:-5}
if [ "$BUILD" = build-bench ]; then
    cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DNUBRA_BUILD_TESTS=OFF -DNUBRA_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$BUILD" -j2 --target bench_diario >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TMPDIR="$WORK" QT_QPA_PLATFORM=offscreen
"$BUILD/bin/bench_diario" fill "$WORK/razao.db" "$ITEMS"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
    local mode=$1 what=$2
    : > "$WORK/ms"; : > "$WORK/rows"; : > "$WORK/kb"
    for _ in $(seq "$RUNS"); do
        /usr/bin/time -f "%M" -o "$WORK/t" "$BUILD/bin/bench_diario" "$mode" "$WORK/razao.db" > "$WORK/out" \
            2>"$WORK/err" || { cat "$WORK/err" >&2; exit 1; }
        awk '{ print $1 }' "$WORK/out" >> "$WORK/ms"
        awk '{ print $2 }' "$WORK/out" >> "$WORK/rows"
        tail -n 1 "$WORK/t" >> "$WORK/kb"
    done
    local ms rows kb
    ms=$(median < "$WORK/ms"); rows=$(median < "$WORK/rows"); kb=$(median < "$WORK/kb")
    awk -v what="$what" -v ms="$ms" -v rows="$rows" -v kb="$kb" 'BEGIN {
        printf "%-44s %7.1f ms   entries read %6d   peak memory %5.1f MB\n", what, ms, rows, kb / 1024 }'
}

echo "$ITEMS items, $((ITEMS / 2)) entries over this year; medians of $RUNS runs"
measure mes "journal: first screen, this month"
measure todos "journal: first screen, every date"
