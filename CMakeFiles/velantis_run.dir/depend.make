# Empty dependencies file for velantis_run.
# This may be replaced when dependencies are built.
