# Empty dependencies file for bench_engine_vesk.
# This may be replaced when dependencies are built.
