# Empty compiler generated dependencies file for test_addin.
# This may be replaced when dependencies are built.
