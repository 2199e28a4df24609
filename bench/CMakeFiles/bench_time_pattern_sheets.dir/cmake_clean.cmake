file(REMOVE_RECURSE
  "CMakeFiles/bench_time_pattern_sheets.dir/time_pattern_sheets.cpp.o"
  "CMakeFiles/bench_time_pattern_sheets.dir/time_pattern_sheets.cpp.o.d"
  "bench_time_pattern_sheets"
  "bench_time_pattern_sheets.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_time_pattern_sheets.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
