# Empty dependencies file for velantis2_fake_crashing_version.
# This may be replaced when dependencies are built.
