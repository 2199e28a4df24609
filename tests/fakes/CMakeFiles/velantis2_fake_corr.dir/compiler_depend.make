# Empty compiler generated dependencies file for velantis2_fake_corr.
# This may be replaced when dependencies are built.
