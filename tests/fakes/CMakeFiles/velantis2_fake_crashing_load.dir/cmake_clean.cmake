file(REMOVE_RECURSE
  "../../fake-engine-crashing-load/libvelantis2.pdb"
  "../../fake-engine-crashing-load/libvelantis2.so"
  "CMakeFiles/velantis2_fake_crashing_load.dir/fake_engine.cpp.o"
  "CMakeFiles/velantis2_fake_crashing_load.dir/fake_engine.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis2_fake_crashing_load.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
