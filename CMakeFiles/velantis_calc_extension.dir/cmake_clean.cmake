file(REMOVE_RECURSE
  "CMakeFiles/velantis_calc_extension"
  "velantis.oxt"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/velantis_calc_extension.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
