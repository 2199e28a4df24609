# Empty dependencies file for velantis_builders.
# This may be replaced when dependencies are built.
