# Empty custom commands generated dependencies file for velantis_fake_engines.
# This may be replaced when dependencies are built.
