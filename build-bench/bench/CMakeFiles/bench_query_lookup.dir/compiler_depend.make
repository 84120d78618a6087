# Empty compiler generated dependencies file for bench_query_lookup.
# This may be replaced when dependencies are built.
