file(REMOVE_RECURSE
  "libvelantis_host.a"
)
