file(REMOVE_RECURSE
  "CMakeFiles/velantis_pictures.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis_pictures.dir/Unity/unity_0_cxx.cxx.o.d"
  "libvelantis_pictures.a"
  "libvelantis_pictures.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis_pictures.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
