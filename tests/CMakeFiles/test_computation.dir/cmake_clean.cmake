file(REMOVE_RECURSE
  "CMakeFiles/test_computation.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_computation.dir/Unity/unity_0_cxx.cxx.o.d"
  "test_computation"
  "test_computation.pdb"
  "test_computation[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_computation.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
