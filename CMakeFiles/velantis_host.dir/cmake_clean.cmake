file(REMOVE_RECURSE
  "CMakeFiles/velantis_host.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis_host.dir/Unity/unity_0_cxx.cxx.o.d"
  "CMakeFiles/velantis_host.dir/Unity/unity_1_cxx.cxx.o"
  "CMakeFiles/velantis_host.dir/Unity/unity_1_cxx.cxx.o.d"
  "CMakeFiles/velantis_host.dir/Unity/unity_2_cxx.cxx.o"
  "CMakeFiles/velantis_host.dir/Unity/unity_2_cxx.cxx.o.d"
  "CMakeFiles/velantis_host.dir/Unity/unity_3_cxx.cxx.o"
  "CMakeFiles/velantis_host.dir/Unity/unity_3_cxx.cxx.o.d"
  "CMakeFiles/velantis_host.dir/Unity/unity_4_cxx.cxx.o"
  "CMakeFiles/velantis_host.dir/Unity/unity_4_cxx.cxx.o.d"
  "CMakeFiles/velantis_host.dir/src/host/files/folders.cpp.o"
  "CMakeFiles/velantis_host.dir/src/host/files/folders.cpp.o.d"
  "libvelantis_host.a"
  "libvelantis_host.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis_host.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
