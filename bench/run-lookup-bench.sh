#!/usr/bin/env bash
# Runs the lookup benchmark several times and prints the medians and the ratio
# of Query with the statement cache to the raw SQLite API.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DNUBRA_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target bench_query_lookup >/dev/null
"$BUILD/bin/bench_query_lookup" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
    --benchmark_format=json > "$BUILD/lookup-bench.json"
python3 - "$BUILD/lookup-bench.json" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
q = runs["QueryWithStatementCache"]; r = runs["RawSqlitePrepared"]
print(f"Query + statement cache: {q['real_time']:.0f} ns/lookup, {1e9/q['real_time']:,.0f} lookups/s (median of 7)")
print(f"raw sqlite3 prepared:    {r['real_time']:.0f} ns/lookup, {1e9/r['real_time']:,.0f} lookups/s (median of 7)")
print(f"overhead ratio: {q['real_time']/r['real_time']:.2f}x")
PY
