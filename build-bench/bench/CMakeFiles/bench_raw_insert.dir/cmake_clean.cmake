file(REMOVE_RECURSE
  "../bin/bench_raw_insert"
  "../bin/bench_raw_insert.pdb"
  "CMakeFiles/bench_raw_insert.dir/RawInsert.cpp.o"
  "CMakeFiles/bench_raw_insert.dir/RawInsert.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_raw_insert.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
