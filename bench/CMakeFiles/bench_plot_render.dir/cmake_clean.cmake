file(REMOVE_RECURSE
  "CMakeFiles/bench_plot_render.dir/plot_render.cpp.o"
  "CMakeFiles/bench_plot_render.dir/plot_render.cpp.o.d"
  "bench_plot_render"
  "bench_plot_render.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_plot_render.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
