# Empty compiler generated dependencies file for velantis_addin.
# This may be replaced when dependencies are built.
