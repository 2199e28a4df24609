
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/bench/engine_vesk.cpp" "bench/CMakeFiles/bench_engine_vesk.dir/engine_vesk.cpp.o" "gcc" "bench/CMakeFiles/bench_engine_vesk.dir/engine_vesk.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/CMakeFiles/velantis2.dir/DependInfo.cmake"
  "/work/main/CMakeFiles/velantis_run.dir/DependInfo.cmake"
  "/work/main/CMakeFiles/velantis_builders.dir/DependInfo.cmake"
  "/work/main/CMakeFiles/velantis_pictures.dir/DependInfo.cmake"
  "/work/main/CMakeFiles/velantis_results.dir/DependInfo.cmake"
  "/work/main/CMakeFiles/velantis_workbook.dir/DependInfo.cmake"
  "/work/main/CMakeFiles/velantis_addin.dir/DependInfo.cmake"
  "/work/main/CMakeFiles/velantis_computation.dir/DependInfo.cmake"
  "/work/main/CMakeFiles/velantis_host.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
