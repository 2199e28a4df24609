file(REMOVE_RECURSE
  "CMakeFiles/velantis_builders.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis_builders.dir/Unity/unity_0_cxx.cxx.o.d"
  "CMakeFiles/velantis_builders.dir/Unity/unity_1_cxx.cxx.o"
  "CMakeFiles/velantis_builders.dir/Unity/unity_1_cxx.cxx.o.d"
  "CMakeFiles/velantis_builders.dir/Unity/unity_2_cxx.cxx.o"
  "CMakeFiles/velantis_builders.dir/Unity/unity_2_cxx.cxx.o.d"
  "CMakeFiles/velantis_builders.dir/Unity/unity_3_cxx.cxx.o"
  "CMakeFiles/velantis_builders.dir/Unity/unity_3_cxx.cxx.o.d"
  "CMakeFiles/velantis_builders.dir/Unity/unity_4_cxx.cxx.o"
  "CMakeFiles/velantis_builders.dir/Unity/unity_4_cxx.cxx.o.d"
  "CMakeFiles/velantis_builders.dir/Unity/unity_5_cxx.cxx.o"
  "CMakeFiles/velantis_builders.dir/Unity/unity_5_cxx.cxx.o.d"
  "libvelantis_builders.a"
  "libvelantis_builders.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis_builders.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
