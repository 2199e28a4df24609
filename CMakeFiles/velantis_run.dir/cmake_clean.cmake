file(REMOVE_RECURSE
  "CMakeFiles/velantis_run.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis_run.dir/Unity/unity_0_cxx.cxx.o.d"
  "libvelantis_run.a"
  "libvelantis_run.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis_run.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
