# Empty dependencies file for test_workbook.
# This may be replaced when dependencies are built.
