file(REMOVE_RECURSE
  "CMakeFiles/test_engine.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_engine.dir/Unity/unity_0_cxx.cxx.o.d"
  "CMakeFiles/test_engine.dir/Unity/unity_1_cxx.cxx.o"
  "CMakeFiles/test_engine.dir/Unity/unity_1_cxx.cxx.o.d"
  "CMakeFiles/test_engine.dir/Unity/unity_2_cxx.cxx.o"
  "CMakeFiles/test_engine.dir/Unity/unity_2_cxx.cxx.o.d"
  "CMakeFiles/test_engine.dir/Unity/unity_3_cxx.cxx.o"
  "CMakeFiles/test_engine.dir/Unity/unity_3_cxx.cxx.o.d"
  "test_engine"
  "test_engine.pdb"
  "test_engine[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_engine.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
