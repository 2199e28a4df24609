file(REMOVE_RECURSE
  "CMakeFiles/test_correlation.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_correlation.dir/Unity/unity_0_cxx.cxx.o.d"
  "test_correlation"
  "test_correlation.pdb"
  "test_correlation[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_correlation.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
