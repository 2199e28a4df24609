file(REMOVE_RECURSE
  "CMakeFiles/velantis_layer_check"
  "layers.checked"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/velantis_layer_check.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
