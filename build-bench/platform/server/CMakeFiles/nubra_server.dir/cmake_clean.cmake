file(REMOVE_RECURSE
  "../../bin/libnubra_server.pdb"
  "../../bin/libnubra_server.so"
  "CMakeFiles/nubra_server.dir/DemoData.cpp.o"
  "CMakeFiles/nubra_server.dir/DemoData.cpp.o.d"
  "CMakeFiles/nubra_server.dir/LedgerSchema.cpp.o"
  "CMakeFiles/nubra_server.dir/LedgerSchema.cpp.o.d"
  "CMakeFiles/nubra_server.dir/LedgerServer.cpp.o"
  "CMakeFiles/nubra_server.dir/LedgerServer.cpp.o.d"
  "CMakeFiles/nubra_server.dir/Packages.cpp.o"
  "CMakeFiles/nubra_server.dir/Packages.cpp.o.d"
  "CMakeFiles/nubra_server.dir/Sequences.cpp.o"
  "CMakeFiles/nubra_server.dir/Sequences.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nubra_server.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
