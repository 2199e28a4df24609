# Empty dependencies file for velantis_host.
# This may be replaced when dependencies are built.
