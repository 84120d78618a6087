# Empty dependencies file for bench_inconsistency_report.
# This may be replaced when dependencies are built.
