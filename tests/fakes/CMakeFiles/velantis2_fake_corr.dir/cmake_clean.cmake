file(REMOVE_RECURSE
  "../../fake-engine-corr/libvelantis2.pdb"
  "../../fake-engine-corr/libvelantis2.so"
  "CMakeFiles/velantis2_fake_corr.dir/corr_fake_belvanne.cpp.o"
  "CMakeFiles/velantis2_fake_corr.dir/corr_fake_belvanne.cpp.o.d"
  "CMakeFiles/velantis2_fake_corr.dir/corr_fake_graph_files.cpp.o"
  "CMakeFiles/velantis2_fake_corr.dir/corr_fake_graph_files.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/velantis2_fake_corr.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
