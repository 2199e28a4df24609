file(REMOVE_RECURSE
  "CMakeFiles/test_gui.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_gui.dir/Unity/unity_0_cxx.cxx.o.d"
  "test_gui"
  "test_gui.pdb"
  "test_gui[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_gui.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
