# Empty compiler generated dependencies file for bench_plot_render.
# This may be replaced when dependencies are built.
