file(REMOVE_RECURSE
  "libvelantis_pictures.a"
)
