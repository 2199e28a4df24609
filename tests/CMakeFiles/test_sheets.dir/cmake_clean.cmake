file(REMOVE_RECURSE
  "CMakeFiles/test_sheets.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_sheets.dir/Unity/unity_0_cxx.cxx.o.d"
  "test_sheets"
  "test_sheets.pdb"
  "test_sheets[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_sheets.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
