# The font maker's own tests, and the generated fonts the other tests use.
target_link_libraries(test_fonts PRIVATE kx20_font)
