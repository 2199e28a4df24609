# Empty dependencies file for velantis.
# This may be replaced when dependencies are built.
