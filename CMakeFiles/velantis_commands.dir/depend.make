# Empty dependencies file for velantis_commands.
# This may be replaced when dependencies are built.
