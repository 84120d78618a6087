# Empty dependencies file for nubra_data.
# This may be replaced when dependencies are built.
