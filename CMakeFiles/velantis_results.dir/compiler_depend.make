# Empty compiler generated dependencies file for velantis_results.
# This may be replaced when dependencies are built.
