file(REMOVE_RECURSE
  "libvelantis_gui.a"
)
