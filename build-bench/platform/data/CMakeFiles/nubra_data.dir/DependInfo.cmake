
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/platform/data/Database.cpp" "platform/data/CMakeFiles/nubra_data.dir/Database.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/Database.cpp.o.d"
  "/work/main/platform/data/DateTime.cpp" "platform/data/CMakeFiles/nubra_data.dir/DateTime.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/DateTime.cpp.o.d"
  "/work/main/platform/data/Driver.cpp" "platform/data/CMakeFiles/nubra_data.dir/Driver.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/Driver.cpp.o.d"
  "/work/main/platform/data/Errors.cpp" "platform/data/CMakeFiles/nubra_data.dir/Errors.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/Errors.cpp.o.d"
  "/work/main/platform/data/Params.cpp" "platform/data/CMakeFiles/nubra_data.dir/Params.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/Params.cpp.o.d"
  "/work/main/platform/data/Query.cpp" "platform/data/CMakeFiles/nubra_data.dir/Query.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/Query.cpp.o.d"
  "/work/main/platform/data/Session.cpp" "platform/data/CMakeFiles/nubra_data.dir/Session.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/Session.cpp.o.d"
  "/work/main/platform/data/SqlTokenizer.cpp" "platform/data/CMakeFiles/nubra_data.dir/SqlTokenizer.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/SqlTokenizer.cpp.o.d"
  "/work/main/platform/data/Value.cpp" "platform/data/CMakeFiles/nubra_data.dir/Value.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/Value.cpp.o.d"
  "/work/main/platform/data/sqlite/OracleFunctions.cpp" "platform/data/CMakeFiles/nubra_data.dir/sqlite/OracleFunctions.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/sqlite/OracleFunctions.cpp.o.d"
  "/work/main/platform/data/sqlite/OracleTranslator.cpp" "platform/data/CMakeFiles/nubra_data.dir/sqlite/OracleTranslator.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/sqlite/OracleTranslator.cpp.o.d"
  "/work/main/platform/data/sqlite/SqliteDriver.cpp" "platform/data/CMakeFiles/nubra_data.dir/sqlite/SqliteDriver.cpp.o" "gcc" "platform/data/CMakeFiles/nubra_data.dir/sqlite/SqliteDriver.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
