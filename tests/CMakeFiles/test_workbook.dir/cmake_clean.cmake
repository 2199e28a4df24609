file(REMOVE_RECURSE
  "CMakeFiles/test_workbook.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_workbook.dir/Unity/unity_0_cxx.cxx.o.d"
  "test_workbook"
  "test_workbook.pdb"
  "test_workbook[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_workbook.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
