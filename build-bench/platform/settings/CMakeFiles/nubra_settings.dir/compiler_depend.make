# Empty compiler generated dependencies file for nubra_settings.
# This may be replaced when dependencies are built.
