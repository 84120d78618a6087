# Empty dependencies file for nubra.
# This may be replaced when dependencies are built.
