file(REMOVE_RECURSE
  "CMakeFiles/test_pictures.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_pictures.dir/Unity/unity_0_cxx.cxx.o.d"
  "test_pictures"
  "test_pictures.pdb"
  "test_pictures[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_pictures.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
