file(REMOVE_RECURSE
  "CMakeFiles/bench_engine_correlation.dir/engine_correlation.cpp.o"
  "CMakeFiles/bench_engine_correlation.dir/engine_correlation.cpp.o.d"
  "bench_engine_correlation"
  "bench_engine_correlation.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_engine_correlation.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
