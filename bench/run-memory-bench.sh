#!/usr/bin/env bash
# Peak memory of whole import runs (`nubra importar-rubi`, peak RSS from
# /usr/bin/time -f %M): a 1 GB file of empty lines, which must end with the
# structure message, a 1 GB file of one line without a break, and 1,000,000
# valid lines (a complement of its own on every line, as a payroll has) in
# both groupings, with and without --json. Targets: under 50 MB for the
# structure message, under 100 MB for the million lines. Not a timed test.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
LINES=${LINES:-1000000}
BYTES=${BYTES:-1000000000}
RUNS=${RUNS:-1}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DNUBRA_BUILD_TESTS=OFF -DNUBRA_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target nubra bench_gerar_rubi >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The runs' private folder (and the copies they leave) go with $WORK.
export TMPDIR="$WORK"
"$BUILD/bin/nubra" banco criar --banco "$WORK/modelo.db" --demo >/dev/null 2>&1
STRUCTURE="Problema encontrado na estrutura do arquivo - tamanho da linha diferente de 96 caracteres, Verifique!"

# peak FILE EXPECTED_STATUS EXPECTED_MESSAGE [FLAGS...]: the largest peak RSS in KB of $RUNS runs.
peak() {
    local file=$1 status=$2 message=$3; shift 3
    local max=0
    for _ in $(seq "$RUNS"); do
        cp "$WORK/modelo.db" "$WORK/a.db"; rm -f "$WORK/a.db-wal" "$WORK/a.db-shm"
        local got=0
        /usr/bin/time -f "%M" -o "$WORK/t" "$BUILD/bin/nubra" importar-rubi "$file" --banco "$WORK/a.db" --empresa 1 "$@" \
            >"$WORK/out" 2>"$WORK/err" || got=$?
        if [ "$got" != "$status" ] || ! grep -qF "$message" "$WORK/err"; then
            echo "unexpected end of run (status $got): $(tail -n 2 "$WORK/err")" >&2; exit 1
        fi
        local kb; kb=$(tail -n 1 "$WORK/t")
        [ "$kb" -gt "$max" ] && max=$kb
        rm -rf "$WORK/nubra-$(id -u)"
    done
    echo "$max"
}
report() { awk -v what="$1" -v kb="$2" -v limit="$3" 'BEGIN {
    printf "%-44s peak memory %6.1f MB (target < %d MB) %s\n", what, kb / 1024, limit, (kb / 1024 < limit) ? "ok" : "OVER" }'; }

head -c "$BYTES" /dev/zero | tr '\0' '\n' > "$WORK/vazias.txt"
report "$((BYTES / 1000000)) MB of empty lines" "$(peak "$WORK/vazias.txt" 2 "$STRUCTURE")" 50
rm -f "$WORK/vazias.txt"
head -c "$BYTES" /dev/zero | tr '\0' 'x' > "$WORK/uma-linha.txt"
report "$((BYTES / 1000000)) MB in one line without a break" "$(peak "$WORK/uma-linha.txt" 2 "$STRUCTURE")" 50
rm -f "$WORK/uma-linha.txt"

"$BUILD/bin/bench_gerar_rubi" "$LINES" "$WORK/rubi.txt"
# The file's exact sum (every line debits and credits its amount), in whole
# cents as awk adds them (exact below 2^53), written as the JSON writes it.
SOMA=$(awk '{ s += substr($0, 79, 18) + 0 } END { printf "%.0f.%02d", (s - s % 100) / 100, s % 100 }' "$WORK/rubi.txt")
exact() { # the last run's JSON must carry the exact sum on both sides
    grep -qF "\"totais\": {\"debito\": $SOMA, \"credito\": $SOMA}" "$WORK/out" ||
        { echo "the JSON's totals are not the file's exact sum $SOMA: $(grep -o '"totais": {[^}]*}' "$WORK/out")" >&2; exit 1; }
}
for json in "" --json; do
    report "$LINES valid lines, one entry ${json}" "$(peak "$WORK/rubi.txt" 0 "Processo concluído com êxito!" $json)" 100
    [ -n "$json" ] && exact
    report "$LINES valid lines, --separar-por-conta ${json}" "$(peak "$WORK/rubi.txt" 0 "Processo concluído com êxito!" --separar-por-conta $json)" 100
    [ -n "$json" ] && exact
done
echo "the JSON's totals of the $LINES lines are their exact sum, $SOMA, in both groupings"
