# Empty dependencies file for test_computation.
# This may be replaced when dependencies are built.
