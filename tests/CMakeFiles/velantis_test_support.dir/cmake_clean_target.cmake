file(REMOVE_RECURSE
  "libvelantis_test_support.a"
)
