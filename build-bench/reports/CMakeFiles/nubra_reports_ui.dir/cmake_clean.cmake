file(REMOVE_RECURSE
  "CMakeFiles/nubra_reports_ui_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/nubra_reports_ui_autogen.dir/ParseCache.txt"
  "nubra_reports_ui_autogen"
  "CMakeFiles/nubra_reports_ui.dir/Beep.cpp.o"
  "CMakeFiles/nubra_reports_ui.dir/Beep.cpp.o.d"
  "CMakeFiles/nubra_reports_ui.dir/HandlerGuard.cpp.o"
  "CMakeFiles/nubra_reports_ui.dir/HandlerGuard.cpp.o.d"
  "CMakeFiles/nubra_reports_ui.dir/NumEditCore.cpp.o"
  "CMakeFiles/nubra_reports_ui.dir/NumEditCore.cpp.o.d"
  "CMakeFiles/nubra_reports_ui.dir/NumberText.cpp.o"
  "CMakeFiles/nubra_reports_ui.dir/NumberText.cpp.o.d"
  "CMakeFiles/nubra_reports_ui.dir/PreviewGlyphs.cpp.o"
  "CMakeFiles/nubra_reports_ui.dir/PreviewGlyphs.cpp.o.d"
  "CMakeFiles/nubra_reports_ui.dir/PreviewInconsistencias.cpp.o"
  "CMakeFiles/nubra_reports_ui.dir/PreviewInconsistencias.cpp.o.d"
  "CMakeFiles/nubra_reports_ui.dir/TF_Preview.cpp.o"
  "CMakeFiles/nubra_reports_ui.dir/TF_Preview.cpp.o.d"
  "CMakeFiles/nubra_reports_ui.dir/TNumEdit.cpp.o"
  "CMakeFiles/nubra_reports_ui.dir/TNumEdit.cpp.o.d"
  "CMakeFiles/nubra_reports_ui.dir/nubra_reports_ui_autogen/mocs_compilation.cpp.o"
  "CMakeFiles/nubra_reports_ui.dir/nubra_reports_ui_autogen/mocs_compilation.cpp.o.d"
  "libnubra_reports_ui.a"
  "libnubra_reports_ui.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nubra_reports_ui.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
