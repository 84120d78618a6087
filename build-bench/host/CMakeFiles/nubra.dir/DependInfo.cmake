
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/host/AdminCommands.cpp" "host/CMakeFiles/nubra.dir/AdminCommands.cpp.o" "gcc" "host/CMakeFiles/nubra.dir/AdminCommands.cpp.o.d"
  "/work/main/host/Console.cpp" "host/CMakeFiles/nubra.dir/Console.cpp.o" "gcc" "host/CMakeFiles/nubra.dir/Console.cpp.o.d"
  "/work/main/host/ImportCommand.cpp" "host/CMakeFiles/nubra.dir/ImportCommand.cpp.o" "gcc" "host/CMakeFiles/nubra.dir/ImportCommand.cpp.o.d"
  "/work/main/host/TablePrinter.cpp" "host/CMakeFiles/nubra.dir/TablePrinter.cpp.o" "gcc" "host/CMakeFiles/nubra.dir/TablePrinter.cpp.o.d"
  "/work/main/host/main.cpp" "host/CMakeFiles/nubra.dir/main.cpp.o" "gcc" "host/CMakeFiles/nubra.dir/main.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-bench/platform/server/CMakeFiles/nubra_server.dir/DependInfo.cmake"
  "/work/main/build-bench/rubi_import/CMakeFiles/nubra_rubi.dir/DependInfo.cmake"
  "/work/main/build-bench/rubi_import/report/CMakeFiles/nubra_rubi_report.dir/DependInfo.cmake"
  "/work/main/build-bench/platform/toolkit/CMakeFiles/nubra_toolkit.dir/DependInfo.cmake"
  "/work/main/build-bench/platform/data/CMakeFiles/nubra_data.dir/DependInfo.cmake"
  "/work/main/build-bench/platform/settings/CMakeFiles/nubra_settings.dir/DependInfo.cmake"
  "/work/main/build-bench/platform/report/CMakeFiles/nubra_report.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
