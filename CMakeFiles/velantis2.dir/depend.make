# Empty dependencies file for velantis2.
# This may be replaced when dependencies are built.
