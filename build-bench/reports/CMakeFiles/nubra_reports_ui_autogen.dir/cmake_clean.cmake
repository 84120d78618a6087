file(REMOVE_RECURSE
  "CMakeFiles/nubra_reports_ui_autogen"
  "nubra_reports_ui_autogen/mocs_compilation.cpp"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/nubra_reports_ui_autogen.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
