# The accuracy checks synthesise held-apart traces from the same stroke data as
# the model maker; the maker's determinism test runs the maker itself.
target_link_libraries(test_handwriting PRIVATE kx20_hwsynth)
add_dependencies(test_handwriting kx20-hwmodel)
target_compile_definitions(test_handwriting PRIVATE
  KX20_HANZI_DATA="${KX20_HANZI_DATA}" KX20_HERSHEY_FONT="${KX20_HERSHEY_FONT}"
  KX20_HWMODEL_MAKER="$<TARGET_FILE:kx20-hwmodel>")
