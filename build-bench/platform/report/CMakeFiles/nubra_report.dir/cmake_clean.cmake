file(REMOVE_RECURSE
  "../../bin/libnubra_report.pdb"
  "../../bin/libnubra_report.so"
  "CMakeFiles/nubra_report_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/nubra_report_autogen.dir/ParseCache.txt"
  "nubra_report_autogen"
  "CMakeFiles/nubra_report.dir/ArchiveDevice.cpp.o"
  "CMakeFiles/nubra_report.dir/ArchiveDevice.cpp.o.d"
  "CMakeFiles/nubra_report.dir/FontResolver.cpp.o"
  "CMakeFiles/nubra_report.dir/FontResolver.cpp.o.d"
  "CMakeFiles/nubra_report.dir/PageRenderer.cpp.o"
  "CMakeFiles/nubra_report.dir/PageRenderer.cpp.o.d"
  "CMakeFiles/nubra_report.dir/PageSize.cpp.o"
  "CMakeFiles/nubra_report.dir/PageSize.cpp.o.d"
  "CMakeFiles/nubra_report.dir/PdfDevice.cpp.o"
  "CMakeFiles/nubra_report.dir/PdfDevice.cpp.o.d"
  "CMakeFiles/nubra_report.dir/PrintDialog.cpp.o"
  "CMakeFiles/nubra_report.dir/PrintDialog.cpp.o.d"
  "CMakeFiles/nubra_report.dir/PrinterDevice.cpp.o"
  "CMakeFiles/nubra_report.dir/PrinterDevice.cpp.o.d"
  "CMakeFiles/nubra_report.dir/ReportLayout.cpp.o"
  "CMakeFiles/nubra_report.dir/ReportLayout.cpp.o.d"
  "CMakeFiles/nubra_report.dir/SystemVariableText.cpp.o"
  "CMakeFiles/nubra_report.dir/SystemVariableText.cpp.o.d"
  "CMakeFiles/nubra_report.dir/TextMeasurer.cpp.o"
  "CMakeFiles/nubra_report.dir/TextMeasurer.cpp.o.d"
  "CMakeFiles/nubra_report.dir/Viewer.cpp.o"
  "CMakeFiles/nubra_report.dir/Viewer.cpp.o.d"
  "CMakeFiles/nubra_report.dir/nubra_report_autogen/mocs_compilation.cpp.o"
  "CMakeFiles/nubra_report.dir/nubra_report_autogen/mocs_compilation.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nubra_report.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
