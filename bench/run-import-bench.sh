#!/usr/bin/env bash
# Whole-run benchmark of the import: 100,000 RUBI lines through
# `nubra importar-rubi` on the embedded server, side by side with a raw SQLite
# program inserting the same entries and items in one transaction, for both
# groupings. Prints medians of several runs, their ratio and peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
LINES=${LINES:-100000}
RUNS=${RUNS:-5}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DNUBRA_BUILD_TESTS=OFF -DNUBRA_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target nubra bench_gerar_rubi bench_raw_insert >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/bin/nubra" banco criar --banco "$WORK/modelo.db" --demo >/dev/null 2>&1
"$BUILD/bin/bench_gerar_rubi" "$LINES" "$WORK/rubi.txt"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

for grouping in um por-linha; do
    flag=""; [ "$grouping" = por-linha ] && flag="--separar-por-conta"
    : > "$WORK/ours"; : > "$WORK/raw"; : > "$WORK/mem"
    for _ in $(seq "$RUNS"); do
        cp "$WORK/modelo.db" "$WORK/a.db"; rm -f "$WORK/a.db-wal" "$WORK/a.db-shm"
        /usr/bin/time -f "%e %M" -o "$WORK/t" "$BUILD/bin/nubra" importar-rubi "$WORK/rubi.txt" --banco "$WORK/a.db" --empresa 1 $flag 2>/dev/null
        read -r secs kb < "$WORK/t"; echo "$secs" >> "$WORK/ours"; echo "$kb" >> "$WORK/mem"
        cp "$WORK/modelo.db" "$WORK/b.db"; rm -f "$WORK/b.db-wal" "$WORK/b.db-shm"
        /usr/bin/time -f "%e" -o "$WORK/t" "$BUILD/bin/bench_raw_insert" "$WORK/b.db" "$LINES" "$grouping"
        cat "$WORK/t" >> "$WORK/raw"
    done
    ours=$(median < "$WORK/ours"); raw=$(median < "$WORK/raw"); mem=$(sort -n "$WORK/mem" | tail -1)
    awk -v g="$grouping" -v o="$ours" -v r="$raw" -v m="$mem" -v n="$LINES" -v k="$RUNS" 'BEGIN {
        printf "%-9s %d lines: nubra %.2f s, raw sqlite3 %.2f s (medians of %d), ratio %.2fx, peak memory %.0f MB\n", g, n, o, r, k, o / r, m / 1024 }'
done
