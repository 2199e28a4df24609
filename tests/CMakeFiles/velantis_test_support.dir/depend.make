# Empty dependencies file for velantis_test_support.
# This may be replaced when dependencies are built.
