file(REMOVE_RECURSE
  "CMakeFiles/nubra_report_autogen"
  "nubra_report_autogen/mocs_compilation.cpp"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/nubra_report_autogen.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
