file(REMOVE_RECURSE
  "CMakeFiles/test_graphs.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_graphs.dir/Unity/unity_0_cxx.cxx.o.d"
  "CMakeFiles/test_graphs.dir/Unity/unity_1_cxx.cxx.o"
  "CMakeFiles/test_graphs.dir/Unity/unity_1_cxx.cxx.o.d"
  "test_graphs"
  "test_graphs.pdb"
  "test_graphs[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_graphs.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
