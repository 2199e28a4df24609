file(REMOVE_RECURSE
  "CMakeFiles/test_display.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_display.dir/Unity/unity_0_cxx.cxx.o.d"
  "test_display"
  "test_display.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_display.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
