file(REMOVE_RECURSE
  "CMakeFiles/velantis_test_support.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis_test_support.dir/Unity/unity_0_cxx.cxx.o.d"
  "CMakeFiles/velantis_test_support.dir/Unity/unity_1_cxx.cxx.o"
  "CMakeFiles/velantis_test_support.dir/Unity/unity_1_cxx.cxx.o.d"
  "libvelantis_test_support.a"
  "libvelantis_test_support.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis_test_support.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
