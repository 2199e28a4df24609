file(REMOVE_RECURSE
  "CMakeFiles/test_e2e.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_e2e.dir/Unity/unity_0_cxx.cxx.o.d"
  "CMakeFiles/test_e2e.dir/Unity/unity_1_cxx.cxx.o"
  "CMakeFiles/test_e2e.dir/Unity/unity_1_cxx.cxx.o.d"
  "test_e2e"
  "test_e2e.pdb"
  "test_e2e[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_e2e.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
