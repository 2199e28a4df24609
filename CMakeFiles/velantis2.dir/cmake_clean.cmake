file(REMOVE_RECURSE
  "CMakeFiles/velantis2.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis2.dir/Unity/unity_0_cxx.cxx.o.d"
  "CMakeFiles/velantis2.dir/Unity/unity_1_cxx.cxx.o"
  "CMakeFiles/velantis2.dir/Unity/unity_1_cxx.cxx.o.d"
  "CMakeFiles/velantis2.dir/Unity/unity_2_cxx.cxx.o"
  "CMakeFiles/velantis2.dir/Unity/unity_2_cxx.cxx.o.d"
  "CMakeFiles/velantis2.dir/Unity/unity_3_cxx.cxx.o"
  "CMakeFiles/velantis2.dir/Unity/unity_3_cxx.cxx.o.d"
  "CMakeFiles/velantis2.dir/Unity/unity_4_cxx.cxx.o"
  "CMakeFiles/velantis2.dir/Unity/unity_4_cxx.cxx.o.d"
  "CMakeFiles/velantis2.dir/Unity/unity_5_cxx.cxx.o"
  "CMakeFiles/velantis2.dir/Unity/unity_5_cxx.cxx.o.d"
  "lib/libvelantis2.pdb"
  "lib/libvelantis2.so"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis2.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
