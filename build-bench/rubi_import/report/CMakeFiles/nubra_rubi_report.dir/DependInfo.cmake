
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/rubi_import/report/InconsistencyPipeline.cpp" "rubi_import/report/CMakeFiles/nubra_rubi_report.dir/InconsistencyPipeline.cpp.o" "gcc" "rubi_import/report/CMakeFiles/nubra_rubi_report.dir/InconsistencyPipeline.cpp.o.d"
  "/work/main/rubi_import/report/RelatorioInconsistencias.cpp" "rubi_import/report/CMakeFiles/nubra_rubi_report.dir/RelatorioInconsistencias.cpp.o" "gcc" "rubi_import/report/CMakeFiles/nubra_rubi_report.dir/RelatorioInconsistencias.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-bench/platform/report/CMakeFiles/nubra_report.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
