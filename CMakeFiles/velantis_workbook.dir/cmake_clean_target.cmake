file(REMOVE_RECURSE
  "libvelantis_workbook.a"
)
