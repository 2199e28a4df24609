file(REMOVE_RECURSE
  "CMakeFiles/velantis_fake_engines"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/velantis_fake_engines.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
