# Empty dependencies file for bench_time_pattern_sheets.
# This may be replaced when dependencies are built.
