# Empty compiler generated dependencies file for nubra_toolkit.
# This may be replaced when dependencies are built.
