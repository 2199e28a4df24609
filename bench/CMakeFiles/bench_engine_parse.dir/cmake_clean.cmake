file(REMOVE_RECURSE
  "CMakeFiles/bench_engine_parse.dir/engine_parse.cpp.o"
  "CMakeFiles/bench_engine_parse.dir/engine_parse.cpp.o.d"
  "bench_engine_parse"
  "bench_engine_parse.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_engine_parse.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
