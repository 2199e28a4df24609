# Empty dependencies file for bench_engine_correlation.
# This may be replaced when dependencies are built.
