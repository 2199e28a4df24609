file(REMOVE_RECURSE
  "CMakeFiles/bench_whole_run.dir/whole_run.cpp.o"
  "CMakeFiles/bench_whole_run.dir/whole_run.cpp.o.d"
  "bench_whole_run"
  "bench_whole_run.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_whole_run.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
