file(REMOVE_RECURSE
  "CMakeFiles/bench_engine_vesk.dir/engine_vesk.cpp.o"
  "CMakeFiles/bench_engine_vesk.dir/engine_vesk.cpp.o.d"
  "bench_engine_vesk"
  "bench_engine_vesk.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_engine_vesk.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
