# Empty dependencies file for bench_xlsx_save.
# This may be replaced when dependencies are built.
