# Empty dependencies file for nubra_server.
# This may be replaced when dependencies are built.
