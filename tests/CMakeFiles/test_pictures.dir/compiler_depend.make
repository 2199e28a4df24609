# Empty compiler generated dependencies file for test_pictures.
# This may be replaced when dependencies are built.
