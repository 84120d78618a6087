#!/usr/bin/env bash
# Two builds of `nubra importar-rubi` side by side on the same generated file,
# alternating runs on fresh copies of one demo ledger: median wall time and
# median peak RSS (/usr/bin/time) of the whole process for each. Builds
# nothing: OLD and NEW are Release build folders holding bin/nubra (NEW also
# bin/bench_gerar_rubi).
#   LINES=100000 RUNS=5 [FLAG=--separar-por-conta] bench/run-side-by-side.sh OLD NEW
set -euo pipefail
OLD=$1 NEW=$2 LINES=${LINES:-100000} RUNS=${RUNS:-5} FLAG=${FLAG:-}
W=$(mktemp -d); trap 'rm -rf "$W"' EXIT
export TMPDIR=$W
"$NEW/bin/nubra" banco criar --banco "$W/m.db" --demo >/dev/null 2>&1
"$NEW/bin/bench_gerar_rubi" "$LINES" "$W/r.txt"
for k in $(seq $RUNS); do
  for v in old new; do
    b=$OLD; [ $v = new ] && b=$NEW
    cp "$W/m.db" "$W/a.db"; rm -f "$W/a.db-wal" "$W/a.db-shm"
    /usr/bin/time -f "%e %M" -o "$W/t" "$b/bin/nubra" importar-rubi "$W/r.txt" --banco "$W/a.db" --empresa 1 $FLAG >/dev/null 2>&1
    cat "$W/t" >> "$W/$v"
  done
done
for v in old new; do
  printf "%s: median %s s, peak %s MB\n" $v "$(awk '{print $1}' $W/$v | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')" "$(awk '{print $2/1024}' $W/$v | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]}')"
done
