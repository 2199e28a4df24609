# Empty custom commands generated dependencies file for velantis_layer_check.
# This may be replaced when dependencies are built.
