# Empty dependencies file for bench_sheet_cells.
# This may be replaced when dependencies are built.
