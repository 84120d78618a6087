
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/reports/Beep.cpp" "reports/CMakeFiles/nubra_reports_ui.dir/Beep.cpp.o" "gcc" "reports/CMakeFiles/nubra_reports_ui.dir/Beep.cpp.o.d"
  "/work/main/reports/HandlerGuard.cpp" "reports/CMakeFiles/nubra_reports_ui.dir/HandlerGuard.cpp.o" "gcc" "reports/CMakeFiles/nubra_reports_ui.dir/HandlerGuard.cpp.o.d"
  "/work/main/reports/NumEditCore.cpp" "reports/CMakeFiles/nubra_reports_ui.dir/NumEditCore.cpp.o" "gcc" "reports/CMakeFiles/nubra_reports_ui.dir/NumEditCore.cpp.o.d"
  "/work/main/reports/NumberText.cpp" "reports/CMakeFiles/nubra_reports_ui.dir/NumberText.cpp.o" "gcc" "reports/CMakeFiles/nubra_reports_ui.dir/NumberText.cpp.o.d"
  "/work/main/reports/PreviewGlyphs.cpp" "reports/CMakeFiles/nubra_reports_ui.dir/PreviewGlyphs.cpp.o" "gcc" "reports/CMakeFiles/nubra_reports_ui.dir/PreviewGlyphs.cpp.o.d"
  "/work/main/reports/PreviewInconsistencias.cpp" "reports/CMakeFiles/nubra_reports_ui.dir/PreviewInconsistencias.cpp.o" "gcc" "reports/CMakeFiles/nubra_reports_ui.dir/PreviewInconsistencias.cpp.o.d"
  "/work/main/reports/TF_Preview.cpp" "reports/CMakeFiles/nubra_reports_ui.dir/TF_Preview.cpp.o" "gcc" "reports/CMakeFiles/nubra_reports_ui.dir/TF_Preview.cpp.o.d"
  "/work/main/reports/TNumEdit.cpp" "reports/CMakeFiles/nubra_reports_ui.dir/TNumEdit.cpp.o" "gcc" "reports/CMakeFiles/nubra_reports_ui.dir/TNumEdit.cpp.o.d"
  "/work/main/build-bench/reports/nubra_reports_ui_autogen/mocs_compilation.cpp" "reports/CMakeFiles/nubra_reports_ui.dir/nubra_reports_ui_autogen/mocs_compilation.cpp.o" "gcc" "reports/CMakeFiles/nubra_reports_ui.dir/nubra_reports_ui_autogen/mocs_compilation.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-bench/rubi_import/report/CMakeFiles/nubra_rubi_report.dir/DependInfo.cmake"
  "/work/main/build-bench/platform/toolkit/CMakeFiles/nubra_toolkit.dir/DependInfo.cmake"
  "/work/main/build-bench/platform/report/CMakeFiles/nubra_report.dir/DependInfo.cmake"
  "/work/main/build-bench/platform/data/CMakeFiles/nubra_data.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
