#!/usr/bin/env bash
# The import into PostgreSQL side by side with the same import into the
# embedded ledger: one generated RUBI file of LINES lines, imported RUNS times
# into a fresh ledger file and RUNS times into a fresh PostgreSQL ledger,
# alternately, so both see the same machine. Prints both medians and their
# ratio, and the floor: the same file written by a plain libpq program with
# COPY (bench_raw_pg_import) into a ledger of its own, each run. Builds
# nothing: the binaries come from BUILD (a Release build of `nubra`,
# `bench_gerar_rubi` and `bench_raw_pg_import`; GERAR names another
# generator; without the raw program the floor is left out). Starts and stops
# a cluster of its own.
#   LINES=100000 RUNS=5 GROUPING=um bench/run-pg-import-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
LINES=${LINES:-100000}
RUNS=${RUNS:-5}
GROUPING=${GROUPING:-um}
NUBRA="$BUILD/bin/nubra"
GERAR=${GERAR:-$BUILD/bin/bench_gerar_rubi}
for b in "$NUBRA" "$GERAR"; do
    [ -x "$b" ] || { echo "falta $b: compile antes (cmake --build $BUILD --target nubra bench_gerar_rubi)" >&2; exit 1; }
done
flag=""; [ "$GROUPING" = por-linha ] && flag="--separar-por-conta"

WORK=$(mktemp -d)
CLUSTER="$WORK/cluster"
cleanup() {
    bash scripts/pg-test-cluster.sh stop "$CLUSTER" >/dev/null 2>&1 || true
    rm -rf "$WORK"
}
trap cleanup EXIT
chmod 0755 "$WORK"
URI=$(bash scripts/pg-test-cluster.sh start "$CLUSTER")
# The URI with another database in its path.
db_uri() { printf '%s\n' "$URI" | sed "s|^postgresql:///postgres?|postgresql:///$1?|"; }

"$NUBRA" banco criar --banco "$WORK/modelo.db" --demo >/dev/null 2>&1
"$GERAR" "$LINES" "$WORK/rubi.txt"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
timed() { # FILE-FOR-SECONDS COMMAND...
    local out=$1; shift
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >"$WORK/log" 2>&1 || { echo "falhou: $*" >&2; tail -5 "$WORK/log" >&2; exit 1; }
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f\n", b - a}' >> "$out"
}

RAW="$BUILD/bin/bench_raw_pg_import"
: > "$WORK/sqlite"; : > "$WORK/pg"; : > "$WORK/raw"
for k in $(seq "$RUNS"); do
    cp "$WORK/modelo.db" "$WORK/a.db"
    timed "$WORK/sqlite" "$NUBRA" importar-rubi "$WORK/rubi.txt" --banco "$WORK/a.db" --empresa 1 $flag
    rm -f "$WORK"/a.db*
    psql -q "$URI" -c "CREATE DATABASE bench_$k" >/dev/null
    "$NUBRA" banco criar --banco "$(db_uri "bench_$k")" --demo >/dev/null 2>&1
    timed "$WORK/pg" "$NUBRA" importar-rubi "$WORK/rubi.txt" --banco "$(db_uri "bench_$k")" --empresa 1 $flag
    psql -q "$URI" -c "DROP DATABASE bench_$k" >/dev/null
    if [ -x "$RAW" ]; then
        psql -q "$URI" -c "CREATE DATABASE raw_$k" >/dev/null
        "$NUBRA" banco criar --banco "$(db_uri "raw_$k")" --demo >/dev/null 2>&1
        timed "$WORK/raw" "$RAW" "$(db_uri "raw_$k")" "$WORK/rubi.txt" "$GROUPING"
        psql -q "$URI" -c "DROP DATABASE raw_$k" >/dev/null
    fi
done
s=$(median < "$WORK/sqlite"); p=$(median < "$WORK/pg")
awk -v g="$GROUPING" -v s="$s" -v p="$p" -v n="$LINES" -v k="$RUNS" 'BEGIN {
    printf "%-9s %8d lines: embedded %6.2f s, PostgreSQL %6.2f s (medians of %d), ratio %.2fx\n", g, n, s, p, k, p / s }'
if [ -s "$WORK/raw" ]; then
    r=$(median < "$WORK/raw")
    awk -v g="$GROUPING" -v s="$s" -v r="$r" 'BEGIN {
        printf "%-9s floor: COPY with libpq %6.2f s, %.2fx the embedded import\n", g, r, r / s }'
fi
