# Empty compiler generated dependencies file for nubra_report.
# This may be replaced when dependencies are built.
