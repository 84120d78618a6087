file(REMOVE_RECURSE
  "../bin/bench_query_lookup"
  "../bin/bench_query_lookup.pdb"
  "CMakeFiles/bench_query_lookup.dir/QueryLookupBench.cpp.o"
  "CMakeFiles/bench_query_lookup.dir/QueryLookupBench.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_query_lookup.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
