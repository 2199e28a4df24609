file(REMOVE_RECURSE
  "CMakeFiles/test_addin.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/test_addin.dir/Unity/unity_0_cxx.cxx.o.d"
  "test_addin"
  "test_addin.pdb"
  "test_addin[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_addin.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
