# Empty custom commands generated dependencies file for nubra_report_autogen.
# This may be replaced when dependencies are built.
