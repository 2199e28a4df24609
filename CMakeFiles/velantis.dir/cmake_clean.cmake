file(REMOVE_RECURSE
  "CMakeFiles/velantis.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis.dir/Unity/unity_0_cxx.cxx.o.d"
  "bin/velantis"
  "bin/velantis.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
