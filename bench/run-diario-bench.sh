#!/usr/bin/env bash
# The journal window over a ledger of ~1,000,000 items (Release build): the
# time from the entry point until the first screen of entries and the first
# entry's items are painted, on the default period (this month) and on every
# date, the rows read from the server by then, and each run's peak memory.
# Medians of $RUNS runs, each in a fresh process. Not a timed test.
#
# PG=1 measures the same on PostgreSQL: a throw-away cluster of its own (or
# the cluster PG_URI names, postgresql:///postgres?host=...), a database made
# with `nubra banco criar --demo` and filled on the server with the same
# entries and items.
#   bench/run-diario-bench.sh            # the embedded ledger
#   PG=1 bench/run-diario-bench.sh       # PostgreSQL
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
ITEMS=${ITEMS:-1000000}
RUNS=${RUNS:-5}
PG=${PG:-}
if [ "$BUILD" = build-bench ]; then
    cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DNUBRA_BUILD_TESTS=OFF -DNUBRA_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$BUILD" -j2 --target bench_diario ${PG:+nubra} >/dev/null
WORK=$(mktemp -d)
chmod 0755 "$WORK"
cleanup() {
    [ -n "${OWN_CLUSTER:-}" ] && bash scripts/pg-test-cluster.sh stop "$WORK/cluster" >/dev/null 2>&1 || true
    rm -rf "$WORK"
}
trap cleanup EXIT
export TMPDIR="$WORK" QT_QPA_PLATFORM=offscreen
if [ -n "$PG" ]; then
    URI=${PG_URI:-}
    if [ -z "$URI" ]; then
        URI=$(bash scripts/pg-test-cluster.sh start "$WORK/cluster")
        OWN_CLUSTER=1
    fi
    DB=bench_diario_$$
    LEDGER=$(printf '%s\n' "$URI" | sed "s|^postgresql:///[^?]*?|postgresql:///$DB?|")
    psql -q "$URI" -c "CREATE DATABASE $DB" >/dev/null
    "$BUILD/bin/nubra" banco criar --banco "$LEDGER" --demo >/dev/null
    # The same entries as the embedded fill: company 1, over the current year
    # (after the demo's closed period), two items each. Triggers and keys are
    # left out for the fill only (a measurement tool, not the system).
    psql -q "$LEDGER" -v ON_ERROR_STOP=1 >/dev/null <<SQL
SET session_replication_role = replica;
INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento,
                                           complemento, valor, id_lote)
SELECT 1000 + i, i % 30 + 1, 1, date_trunc('year', localtimestamp)::date + (i * 365 / ($ITEMS / 2))::int,
       'Folha ' || (i % 1000), 'Complemento da folha de pagamento', (100 + i % 9000) / 4.0, i / 5000 + 1
FROM generate_series(0, $ITEMS / 2 - 1) i;
INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, id_lancamento_contabil, codigo_conta_contabil,
                                                id_filial, tipo, valor)
SELECT (1000 + i) * 2 + k, 1000 + i, CASE k WHEN 0 THEN 103101 ELSE 102101 END, 11,
       CASE k WHEN 0 THEN 'D' ELSE 'C' END, (100 + i % 9000) / 4.0
FROM generate_series(0, $ITEMS / 2 - 1) i, generate_series(0, 1) k;
ANALYZE;
SQL
else
    LEDGER="$WORK/razao.db"
    "$BUILD/bin/bench_diario" fill "$LEDGER" "$ITEMS"
fi

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
    local mode=$1 what=$2
    : > "$WORK/ms"; : > "$WORK/rows"; : > "$WORK/kb"
    for _ in $(seq "$RUNS"); do
        /usr/bin/time -f "%M" -o "$WORK/t" "$BUILD/bin/bench_diario" "$mode" "$LEDGER" > "$WORK/out" \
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

echo "${PG:+PostgreSQL: }$ITEMS items, $((ITEMS / 2)) entries over this year; medians of $RUNS runs"
measure mes "journal: first screen, this month"
measure todos "journal: first screen, every date"
measure todos-sem-cursor "  the same, entries streamed (no cursor)"
