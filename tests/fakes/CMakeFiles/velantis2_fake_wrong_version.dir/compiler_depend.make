# Empty compiler generated dependencies file for velantis2_fake_wrong_version.
# This may be replaced when dependencies are built.
