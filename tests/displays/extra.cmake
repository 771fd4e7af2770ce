# The clock test writes the font cells it needs with the font maker.
add_dependencies(test_displays kx20-font)
