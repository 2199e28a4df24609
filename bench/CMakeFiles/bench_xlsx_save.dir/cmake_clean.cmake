file(REMOVE_RECURSE
  "CMakeFiles/bench_xlsx_save.dir/xlsx_save.cpp.o"
  "CMakeFiles/bench_xlsx_save.dir/xlsx_save.cpp.o.d"
  "bench_xlsx_save"
  "bench_xlsx_save.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_xlsx_save.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
