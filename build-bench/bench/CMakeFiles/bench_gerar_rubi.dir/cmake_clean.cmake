file(REMOVE_RECURSE
  "../bin/bench_gerar_rubi"
  "../bin/bench_gerar_rubi.pdb"
  "CMakeFiles/bench_gerar_rubi.dir/GerarRubi.cpp.o"
  "CMakeFiles/bench_gerar_rubi.dir/GerarRubi.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_gerar_rubi.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
