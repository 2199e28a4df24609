file(REMOVE_RECURSE
  "CMakeFiles/velantis_results.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis_results.dir/Unity/unity_0_cxx.cxx.o.d"
  "CMakeFiles/velantis_results.dir/Unity/unity_1_cxx.cxx.o"
  "CMakeFiles/velantis_results.dir/Unity/unity_1_cxx.cxx.o.d"
  "libvelantis_results.a"
  "libvelantis_results.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis_results.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
