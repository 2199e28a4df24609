file(REMOVE_RECURSE
  "CMakeFiles/bench_sheet_cells.dir/sheet_cells.cpp.o"
  "CMakeFiles/bench_sheet_cells.dir/sheet_cells.cpp.o.d"
  "bench_sheet_cells"
  "bench_sheet_cells.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_sheet_cells.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
