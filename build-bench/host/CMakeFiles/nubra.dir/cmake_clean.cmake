file(REMOVE_RECURSE
  "../bin/nubra"
  "../bin/nubra.pdb"
  "CMakeFiles/nubra.dir/AdminCommands.cpp.o"
  "CMakeFiles/nubra.dir/AdminCommands.cpp.o.d"
  "CMakeFiles/nubra.dir/Console.cpp.o"
  "CMakeFiles/nubra.dir/Console.cpp.o.d"
  "CMakeFiles/nubra.dir/ImportCommand.cpp.o"
  "CMakeFiles/nubra.dir/ImportCommand.cpp.o.d"
  "CMakeFiles/nubra.dir/TablePrinter.cpp.o"
  "CMakeFiles/nubra.dir/TablePrinter.cpp.o.d"
  "CMakeFiles/nubra.dir/main.cpp.o"
  "CMakeFiles/nubra.dir/main.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nubra.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
