# Empty compiler generated dependencies file for bench_gerar_rubi.
# This may be replaced when dependencies are built.
