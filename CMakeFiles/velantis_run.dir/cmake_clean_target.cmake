file(REMOVE_RECURSE
  "libvelantis_run.a"
)
