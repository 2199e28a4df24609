file(REMOVE_RECURSE
  "CMakeFiles/velantis_computation.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis_computation.dir/Unity/unity_0_cxx.cxx.o.d"
  "libvelantis_computation.a"
  "libvelantis_computation.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis_computation.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
