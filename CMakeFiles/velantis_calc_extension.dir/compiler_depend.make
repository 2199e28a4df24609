# Empty custom commands generated dependencies file for velantis_calc_extension.
# This may be replaced when dependencies are built.
