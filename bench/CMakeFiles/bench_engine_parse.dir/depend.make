# Empty dependencies file for bench_engine_parse.
# This may be replaced when dependencies are built.
