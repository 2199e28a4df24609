file(REMOVE_RECURSE
  "libvelantis_builders.a"
)
