# Empty dependencies file for test_display.
# This may be replaced when dependencies are built.
