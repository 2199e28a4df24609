file(REMOVE_RECURSE
  "CMakeFiles/velantis_commands.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis_commands.dir/Unity/unity_0_cxx.cxx.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis_commands.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
