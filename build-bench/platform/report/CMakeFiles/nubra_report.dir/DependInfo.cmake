
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/platform/report/ArchiveDevice.cpp" "platform/report/CMakeFiles/nubra_report.dir/ArchiveDevice.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/ArchiveDevice.cpp.o.d"
  "/work/main/platform/report/FontResolver.cpp" "platform/report/CMakeFiles/nubra_report.dir/FontResolver.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/FontResolver.cpp.o.d"
  "/work/main/platform/report/PageRenderer.cpp" "platform/report/CMakeFiles/nubra_report.dir/PageRenderer.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/PageRenderer.cpp.o.d"
  "/work/main/platform/report/PageSize.cpp" "platform/report/CMakeFiles/nubra_report.dir/PageSize.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/PageSize.cpp.o.d"
  "/work/main/platform/report/PdfDevice.cpp" "platform/report/CMakeFiles/nubra_report.dir/PdfDevice.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/PdfDevice.cpp.o.d"
  "/work/main/platform/report/PrintDialog.cpp" "platform/report/CMakeFiles/nubra_report.dir/PrintDialog.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/PrintDialog.cpp.o.d"
  "/work/main/platform/report/PrinterDevice.cpp" "platform/report/CMakeFiles/nubra_report.dir/PrinterDevice.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/PrinterDevice.cpp.o.d"
  "/work/main/platform/report/ReportLayout.cpp" "platform/report/CMakeFiles/nubra_report.dir/ReportLayout.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/ReportLayout.cpp.o.d"
  "/work/main/platform/report/SystemVariableText.cpp" "platform/report/CMakeFiles/nubra_report.dir/SystemVariableText.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/SystemVariableText.cpp.o.d"
  "/work/main/platform/report/TextMeasurer.cpp" "platform/report/CMakeFiles/nubra_report.dir/TextMeasurer.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/TextMeasurer.cpp.o.d"
  "/work/main/platform/report/Viewer.cpp" "platform/report/CMakeFiles/nubra_report.dir/Viewer.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/Viewer.cpp.o.d"
  "/work/main/build-bench/platform/report/nubra_report_autogen/mocs_compilation.cpp" "platform/report/CMakeFiles/nubra_report.dir/nubra_report_autogen/mocs_compilation.cpp.o" "gcc" "platform/report/CMakeFiles/nubra_report.dir/nubra_report_autogen/mocs_compilation.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
