file(REMOVE_RECURSE
  "../../bin/libnubra_settings.pdb"
  "../../bin/libnubra_settings.so"
  "CMakeFiles/nubra_settings.dir/DeploymentSettings.cpp.o"
  "CMakeFiles/nubra_settings.dir/DeploymentSettings.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nubra_settings.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
