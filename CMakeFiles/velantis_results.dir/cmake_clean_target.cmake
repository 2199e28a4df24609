file(REMOVE_RECURSE
  "libvelantis_results.a"
)
