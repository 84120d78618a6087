# Empty compiler generated dependencies file for nubra_rubi_report.
# This may be replaced when dependencies are built.
