# Empty compiler generated dependencies file for velantis2_fake_without_vesk.
# This may be replaced when dependencies are built.
