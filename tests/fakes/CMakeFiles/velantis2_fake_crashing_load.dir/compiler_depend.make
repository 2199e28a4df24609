# Empty compiler generated dependencies file for velantis2_fake_crashing_load.
# This may be replaced when dependencies are built.
