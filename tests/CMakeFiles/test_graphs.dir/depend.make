# Empty dependencies file for test_graphs.
# This may be replaced when dependencies are built.
