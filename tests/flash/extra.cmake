# The TV test writes the font cells it needs with the font maker.
add_dependencies(test_flash kx20-font)
