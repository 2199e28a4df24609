file(REMOVE_RECURSE
  "libvelantis_addin.a"
)
