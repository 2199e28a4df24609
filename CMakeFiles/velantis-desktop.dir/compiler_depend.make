# Empty compiler generated dependencies file for velantis-desktop.
# This may be replaced when dependencies are built.
