file(REMOVE_RECURSE
  "CMakeFiles/test_import.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_import.dir/Unity/unity_0_cxx.cxx.o.d"
  "test_import"
  "test_import.pdb"
  "test_import[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_import.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
