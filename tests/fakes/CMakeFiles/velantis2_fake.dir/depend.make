# Empty dependencies file for velantis2_fake.
# This may be replaced when dependencies are built.
