file(REMOVE_RECURSE
  "CMakeFiles/test_host.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_host.dir/Unity/unity_0_cxx.cxx.o.d"
  "CMakeFiles/test_host.dir/Unity/unity_1_cxx.cxx.o"
  "CMakeFiles/test_host.dir/Unity/unity_1_cxx.cxx.o.d"
  "CMakeFiles/test_host.dir/Unity/unity_2_cxx.cxx.o"
  "CMakeFiles/test_host.dir/Unity/unity_2_cxx.cxx.o.d"
  "test_host"
  "test_host.pdb"
  "test_host[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_host.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
