# Empty dependencies file for velantis_pictures.
# This may be replaced when dependencies are built.
