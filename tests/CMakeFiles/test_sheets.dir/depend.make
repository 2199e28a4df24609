# Empty dependencies file for test_sheets.
# This may be replaced when dependencies are built.
