file(REMOVE_RECURSE
  "CMakeFiles/velantis-desktop.dir/src/gui/desktop_main.cpp.o"
  "CMakeFiles/velantis-desktop.dir/src/gui/desktop_main.cpp.o.d"
  "bin/velantis-desktop"
  "bin/velantis-desktop.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis-desktop.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
