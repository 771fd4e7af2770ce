# The text screens draw with fonts made by the font maker; the clock test writes the font
# cells it needs with it.
target_link_libraries(test_displays PRIVATE kx20_font)
add_dependencies(test_displays kx20-font)
# The icon-pack tests read the packs the pack maker writes.
target_link_libraries(test_displays PRIVATE kx20_packs)
