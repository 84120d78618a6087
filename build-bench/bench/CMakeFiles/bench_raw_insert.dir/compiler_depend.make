# Empty compiler generated dependencies file for bench_raw_insert.
# This may be replaced when dependencies are built.
