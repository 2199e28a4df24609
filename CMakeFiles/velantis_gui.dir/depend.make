# Empty dependencies file for velantis_gui.
# This may be replaced when dependencies are built.
