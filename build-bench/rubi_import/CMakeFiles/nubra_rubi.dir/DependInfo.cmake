
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/rubi_import/core/Gravacao.cpp" "rubi_import/CMakeFiles/nubra_rubi.dir/core/Gravacao.cpp.o" "gcc" "rubi_import/CMakeFiles/nubra_rubi.dir/core/Gravacao.cpp.o.d"
  "/work/main/rubi_import/core/ImportacaoLancamentoContabilRubi.cpp" "rubi_import/CMakeFiles/nubra_rubi.dir/core/ImportacaoLancamentoContabilRubi.cpp.o" "gcc" "rubi_import/CMakeFiles/nubra_rubi.dir/core/ImportacaoLancamentoContabilRubi.cpp.o.d"
  "/work/main/rubi_import/core/Inconsistencias.cpp" "rubi_import/CMakeFiles/nubra_rubi.dir/core/Inconsistencias.cpp.o" "gcc" "rubi_import/CMakeFiles/nubra_rubi.dir/core/Inconsistencias.cpp.o.d"
  "/work/main/rubi_import/core/RubiFile.cpp" "rubi_import/CMakeFiles/nubra_rubi.dir/core/RubiFile.cpp.o" "gcc" "rubi_import/CMakeFiles/nubra_rubi.dir/core/RubiFile.cpp.o.d"
  "/work/main/rubi_import/core/RubiLayout.cpp" "rubi_import/CMakeFiles/nubra_rubi.dir/core/RubiLayout.cpp.o" "gcc" "rubi_import/CMakeFiles/nubra_rubi.dir/core/RubiLayout.cpp.o.d"
  "/work/main/rubi_import/core/Sequencia.cpp" "rubi_import/CMakeFiles/nubra_rubi.dir/core/Sequencia.cpp.o" "gcc" "rubi_import/CMakeFiles/nubra_rubi.dir/core/Sequencia.cpp.o.d"
  "/work/main/rubi_import/core/Validacao.cpp" "rubi_import/CMakeFiles/nubra_rubi.dir/core/Validacao.cpp.o" "gcc" "rubi_import/CMakeFiles/nubra_rubi.dir/core/Validacao.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-bench/platform/toolkit/CMakeFiles/nubra_toolkit.dir/DependInfo.cmake"
  "/work/main/build-bench/platform/data/CMakeFiles/nubra_data.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
