#!/usr/bin/env bash
# The search dialogs over a 1,000,000-row statement (Release build): the time
# until TF_PesquisaGlobal5 and the multi-select dialog show their first screen
# of rows (target < 200 ms), a search on an indexed column (target < 300 ms),
# and each run's peak memory (target < 100 MB). Medians of $RUNS runs, each
# in a fresh process. Not a timed test.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
ROWS=${ROWS:-1000000}
RUNS=${RUNS:-5}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DNUBRA_BUILD_TESTS=OFF -DNUBRA_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target bench_search_dialogs >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TMPDIR="$WORK" QT_QPA_PLATFORM=offscreen
"$BUILD/bin/bench_search_dialogs" fill "$WORK/razao.db" "$ROWS"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
    local mode=$1 what=$2 limit=$3
    : > "$WORK/ms"; : > "$WORK/kb"
    for _ in $(seq "$RUNS"); do
        /usr/bin/time -f "%M" -o "$WORK/t" "$BUILD/bin/bench_search_dialogs" "$mode" "$WORK/razao.db" >> "$WORK/ms" \
            2>"$WORK/err" || { cat "$WORK/err" >&2; exit 1; }
        tail -n 1 "$WORK/t" >> "$WORK/kb"
    done
    local ms kb
    ms=$(median < "$WORK/ms"); kb=$(median < "$WORK/kb")
    awk -v what="$what" -v ms="$ms" -v kb="$kb" -v limit="$limit" 'BEGIN {
        printf "%-52s %7.1f ms (target < %d ms) %s   peak memory %5.1f MB (target < 100 MB) %s\n",
               what, ms, limit, (ms < limit) ? "ok" : "OVER", kb / 1024, (kb / 1024 < 100) ? "ok" : "OVER" }'
}

echo "$ROWS rows, medians of $RUNS runs"
measure open5 "TF_PesquisaGlobal5: first screen of rows" 200
measure openreport "multi-select dialog: first screen of rows" 200
measure search5 "TF_PesquisaGlobal5: search on the indexed column" 300
measure searchreport "multi-select dialog: search on the indexed column" 300
