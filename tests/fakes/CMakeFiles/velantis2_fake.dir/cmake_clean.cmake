file(REMOVE_RECURSE
  "../../fake-engine/libvelantis2.pdb"
  "../../fake-engine/libvelantis2.so"
  "CMakeFiles/velantis2_fake.dir/fake_engine.cpp.o"
  "CMakeFiles/velantis2_fake.dir/fake_engine.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis2_fake.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
