file(REMOVE_RECURSE
  "../../bin/libnubra_data.pdb"
  "../../bin/libnubra_data.so"
  "CMakeFiles/nubra_data.dir/Database.cpp.o"
  "CMakeFiles/nubra_data.dir/Database.cpp.o.d"
  "CMakeFiles/nubra_data.dir/DateTime.cpp.o"
  "CMakeFiles/nubra_data.dir/DateTime.cpp.o.d"
  "CMakeFiles/nubra_data.dir/Driver.cpp.o"
  "CMakeFiles/nubra_data.dir/Driver.cpp.o.d"
  "CMakeFiles/nubra_data.dir/Errors.cpp.o"
  "CMakeFiles/nubra_data.dir/Errors.cpp.o.d"
  "CMakeFiles/nubra_data.dir/Params.cpp.o"
  "CMakeFiles/nubra_data.dir/Params.cpp.o.d"
  "CMakeFiles/nubra_data.dir/Query.cpp.o"
  "CMakeFiles/nubra_data.dir/Query.cpp.o.d"
  "CMakeFiles/nubra_data.dir/Session.cpp.o"
  "CMakeFiles/nubra_data.dir/Session.cpp.o.d"
  "CMakeFiles/nubra_data.dir/SqlTokenizer.cpp.o"
  "CMakeFiles/nubra_data.dir/SqlTokenizer.cpp.o.d"
  "CMakeFiles/nubra_data.dir/Value.cpp.o"
  "CMakeFiles/nubra_data.dir/Value.cpp.o.d"
  "CMakeFiles/nubra_data.dir/sqlite/OracleFunctions.cpp.o"
  "CMakeFiles/nubra_data.dir/sqlite/OracleFunctions.cpp.o.d"
  "CMakeFiles/nubra_data.dir/sqlite/OracleTranslator.cpp.o"
  "CMakeFiles/nubra_data.dir/sqlite/OracleTranslator.cpp.o.d"
  "CMakeFiles/nubra_data.dir/sqlite/SqliteDriver.cpp.o"
  "CMakeFiles/nubra_data.dir/sqlite/SqliteDriver.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nubra_data.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
