file(REMOVE_RECURSE
  "libnubra_reports_ui.a"
)
