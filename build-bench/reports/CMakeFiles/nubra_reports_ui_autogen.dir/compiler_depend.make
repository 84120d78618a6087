# Empty custom commands generated dependencies file for nubra_reports_ui_autogen.
# This may be replaced when dependencies are built.
