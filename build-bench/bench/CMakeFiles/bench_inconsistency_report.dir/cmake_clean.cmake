file(REMOVE_RECURSE
  "../bin/bench_inconsistency_report"
  "../bin/bench_inconsistency_report.pdb"
  "CMakeFiles/bench_inconsistency_report.dir/InconsistencyReportBench.cpp.o"
  "CMakeFiles/bench_inconsistency_report.dir/InconsistencyReportBench.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_inconsistency_report.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
