# Empty dependencies file for nubra_reports_ui.
# This may be replaced when dependencies are built.
