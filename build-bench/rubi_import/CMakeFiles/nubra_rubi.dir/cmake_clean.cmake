file(REMOVE_RECURSE
  "../bin/libnubra_rubi.pdb"
  "../bin/libnubra_rubi.so"
  "CMakeFiles/nubra_rubi.dir/core/Gravacao.cpp.o"
  "CMakeFiles/nubra_rubi.dir/core/Gravacao.cpp.o.d"
  "CMakeFiles/nubra_rubi.dir/core/ImportacaoLancamentoContabilRubi.cpp.o"
  "CMakeFiles/nubra_rubi.dir/core/ImportacaoLancamentoContabilRubi.cpp.o.d"
  "CMakeFiles/nubra_rubi.dir/core/Inconsistencias.cpp.o"
  "CMakeFiles/nubra_rubi.dir/core/Inconsistencias.cpp.o.d"
  "CMakeFiles/nubra_rubi.dir/core/RubiFile.cpp.o"
  "CMakeFiles/nubra_rubi.dir/core/RubiFile.cpp.o.d"
  "CMakeFiles/nubra_rubi.dir/core/RubiLayout.cpp.o"
  "CMakeFiles/nubra_rubi.dir/core/RubiLayout.cpp.o.d"
  "CMakeFiles/nubra_rubi.dir/core/Sequencia.cpp.o"
  "CMakeFiles/nubra_rubi.dir/core/Sequencia.cpp.o.d"
  "CMakeFiles/nubra_rubi.dir/core/Validacao.cpp.o"
  "CMakeFiles/nubra_rubi.dir/core/Validacao.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nubra_rubi.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
