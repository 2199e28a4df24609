# Empty dependencies file for bench_whole_run.
# This may be replaced when dependencies are built.
