file(REMOVE_RECURSE
  "CMakeFiles/velantis_workbook.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/velantis_workbook.dir/Unity/unity_0_cxx.cxx.o.d"
  "libvelantis_workbook.a"
  "libvelantis_workbook.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis_workbook.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
