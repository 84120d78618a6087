
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/platform/toolkit/Cp1252.cpp" "platform/toolkit/CMakeFiles/nubra_toolkit.dir/Cp1252.cpp.o" "gcc" "platform/toolkit/CMakeFiles/nubra_toolkit.dir/Cp1252.cpp.o.d"
  "/work/main/platform/toolkit/FormatSettings.cpp" "platform/toolkit/CMakeFiles/nubra_toolkit.dir/FormatSettings.cpp.o" "gcc" "platform/toolkit/CMakeFiles/nubra_toolkit.dir/FormatSettings.cpp.o.d"
  "/work/main/platform/toolkit/TempFolder.cpp" "platform/toolkit/CMakeFiles/nubra_toolkit.dir/TempFolder.cpp.o" "gcc" "platform/toolkit/CMakeFiles/nubra_toolkit.dir/TempFolder.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-bench/platform/data/CMakeFiles/nubra_data.dir/DependInfo.cmake"
  "/work/main/build-bench/platform/settings/CMakeFiles/nubra_settings.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
