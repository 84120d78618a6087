# Empty compiler generated dependencies file for nubra_rubi.
# This may be replaced when dependencies are built.
