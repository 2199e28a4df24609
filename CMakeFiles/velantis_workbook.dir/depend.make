# Empty dependencies file for velantis_workbook.
# This may be replaced when dependencies are built.
