file(REMOVE_RECURSE
  "../../bin/libnubra_toolkit.pdb"
  "../../bin/libnubra_toolkit.so"
  "CMakeFiles/nubra_toolkit.dir/Cp1252.cpp.o"
  "CMakeFiles/nubra_toolkit.dir/Cp1252.cpp.o.d"
  "CMakeFiles/nubra_toolkit.dir/FormatSettings.cpp.o"
  "CMakeFiles/nubra_toolkit.dir/FormatSettings.cpp.o.d"
  "CMakeFiles/nubra_toolkit.dir/TempFolder.cpp.o"
  "CMakeFiles/nubra_toolkit.dir/TempFolder.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nubra_toolkit.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
