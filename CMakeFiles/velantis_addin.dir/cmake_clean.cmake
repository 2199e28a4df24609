file(REMOVE_RECURSE
  "CMakeFiles/velantis_addin.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis_addin.dir/Unity/unity_0_cxx.cxx.o.d"
  "libvelantis_addin.a"
  "libvelantis_addin.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis_addin.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
