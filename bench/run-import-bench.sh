#!/usr/bin/env bash
# Whole-run benchmark of the import: generated RUBI files of each size in
# LINES through `nubra importar-rubi` on the embedded server, side by side
# with the floor (bench_raw_insert: the same lookups and inserts with the raw
# SQLite API on plain tables with native keys and no triggers), for both
# groupings. Prints, per grouping and size, the medians of RUNS runs, their
# ratio and the import's peak memory.
#   LINES="100000 1000000" RUNS=5 bench/run-import-bench.sh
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
"$BUILD/bin/bench_raw_insert" preparar "$WORK/modelo.db" "$WORK/raw-modelo.db"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
fresh() { cp "$1" "$2"; rm -f "$2-wal" "$2-shm"; }

for n in $LINES; do
    "$BUILD/bin/bench_gerar_rubi" "$n" "$WORK/rubi.txt"
    for grouping in um por-linha; do
        flag=""; [ "$grouping" = por-linha ] && flag="--separar-por-conta"
        : > "$WORK/ours"; : > "$WORK/raw"; : > "$WORK/mem"
        for _ in $(seq "$RUNS"); do
            fresh "$WORK/modelo.db" "$WORK/a.db"
            /usr/bin/time -f "%e %M" -o "$WORK/t" "$BUILD/bin/nubra" importar-rubi "$WORK/rubi.txt" --banco "$WORK/a.db" --empresa 1 $flag >/dev/null 2>&1 \
                || { echo "a importação de $n linhas ($grouping) falhou" >&2; exit 1; }
            read -r secs kb < "$WORK/t"; echo "$secs" >> "$WORK/ours"; echo "$kb" >> "$WORK/mem"
            fresh "$WORK/raw-modelo.db" "$WORK/b.db"
            /usr/bin/time -f "%e" -o "$WORK/t" "$BUILD/bin/bench_raw_insert" importar "$WORK/b.db" "$WORK/rubi.txt" "$grouping"
            cat "$WORK/t" >> "$WORK/raw"
        done
        ours=$(median < "$WORK/ours"); raw=$(median < "$WORK/raw"); mem=$(sort -n "$WORK/mem" | tail -1)
        awk -v g="$grouping" -v o="$ours" -v r="$raw" -v m="$mem" -v n="$n" -v k="$RUNS" 'BEGIN {
            printf "%-9s %8d lines: nubra %6.2f s, floor %6.2f s (medians of %d), ratio %.2fx, peak memory %.0f MB\n", g, n, o, r, k, o / r, m / 1024 }'
    done
done
