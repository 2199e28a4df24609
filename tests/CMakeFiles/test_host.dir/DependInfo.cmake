
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tests/CMakeFiles/test_host.dir/Unity/unity_0_cxx.cxx" "tests/CMakeFiles/test_host.dir/Unity/unity_0_cxx.cxx.o" "gcc" "tests/CMakeFiles/test_host.dir/Unity/unity_0_cxx.cxx.o.d"
  "/work/main/tests/CMakeFiles/test_host.dir/Unity/unity_1_cxx.cxx" "tests/CMakeFiles/test_host.dir/Unity/unity_1_cxx.cxx.o" "gcc" "tests/CMakeFiles/test_host.dir/Unity/unity_1_cxx.cxx.o.d"
  "/work/main/tests/CMakeFiles/test_host.dir/Unity/unity_2_cxx.cxx" "tests/CMakeFiles/test_host.dir/Unity/unity_2_cxx.cxx.o" "gcc" "tests/CMakeFiles/test_host.dir/Unity/unity_2_cxx.cxx.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/tests/CMakeFiles/velantis_test_support.dir/DependInfo.cmake"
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
