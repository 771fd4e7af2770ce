# The text screens draw with fonts made by the font maker.
target_link_libraries(test_displays PRIVATE kx20_font)
