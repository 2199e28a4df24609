file(REMOVE_RECURSE
  "../../fake-engine-wrong-version/libvelantis2.pdb"
  "../../fake-engine-wrong-version/libvelantis2.so"
  "CMakeFiles/velantis2_fake_wrong_version.dir/fake_engine.cpp.o"
  "CMakeFiles/velantis2_fake_wrong_version.dir/fake_engine.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis2_fake_wrong_version.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
