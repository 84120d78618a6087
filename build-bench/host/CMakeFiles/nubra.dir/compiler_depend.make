# Empty compiler generated dependencies file for nubra.
# This may be replaced when dependencies are built.
