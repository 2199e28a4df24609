# Empty compiler generated dependencies file for velantis_computation.
# This may be replaced when dependencies are built.
