
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/platform/server/DemoData.cpp" "platform/server/CMakeFiles/nubra_server.dir/DemoData.cpp.o" "gcc" "platform/server/CMakeFiles/nubra_server.dir/DemoData.cpp.o.d"
  "/work/main/platform/server/LedgerSchema.cpp" "platform/server/CMakeFiles/nubra_server.dir/LedgerSchema.cpp.o" "gcc" "platform/server/CMakeFiles/nubra_server.dir/LedgerSchema.cpp.o.d"
  "/work/main/platform/server/LedgerServer.cpp" "platform/server/CMakeFiles/nubra_server.dir/LedgerServer.cpp.o" "gcc" "platform/server/CMakeFiles/nubra_server.dir/LedgerServer.cpp.o.d"
  "/work/main/platform/server/Packages.cpp" "platform/server/CMakeFiles/nubra_server.dir/Packages.cpp.o" "gcc" "platform/server/CMakeFiles/nubra_server.dir/Packages.cpp.o.d"
  "/work/main/platform/server/Sequences.cpp" "platform/server/CMakeFiles/nubra_server.dir/Sequences.cpp.o" "gcc" "platform/server/CMakeFiles/nubra_server.dir/Sequences.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-bench/platform/data/CMakeFiles/nubra_data.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
