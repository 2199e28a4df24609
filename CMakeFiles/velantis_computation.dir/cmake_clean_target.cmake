file(REMOVE_RECURSE
  "libvelantis_computation.a"
)
