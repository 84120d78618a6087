file(REMOVE_RECURSE
  "../../bin/libnubra_rubi_report.pdb"
  "../../bin/libnubra_rubi_report.so"
  "CMakeFiles/nubra_rubi_report.dir/InconsistencyPipeline.cpp.o"
  "CMakeFiles/nubra_rubi_report.dir/InconsistencyPipeline.cpp.o.d"
  "CMakeFiles/nubra_rubi_report.dir/RelatorioInconsistencias.cpp.o"
  "CMakeFiles/nubra_rubi_report.dir/RelatorioInconsistencias.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nubra_rubi_report.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
