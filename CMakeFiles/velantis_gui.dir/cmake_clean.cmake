file(REMOVE_RECURSE
  "CMakeFiles/velantis_gui.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis_gui.dir/Unity/unity_0_cxx.cxx.o.d"
  "libvelantis_gui.a"
  "libvelantis_gui.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis_gui.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
