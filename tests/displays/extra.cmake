# The text screens draw with fonts made by the font maker; the clock test writes the font
# cells it needs with it.
target_link_libraries(test_displays PRIVATE kx20_font)
add_dependencies(test_displays kx20-font)
# The icon-pack tests read the packs the pack maker writes.
target_link_libraries(test_displays PRIVATE kx20_packs)
# The composition tests compare with the pictures the picture maker makes.
target_link_libraries(test_displays PRIVATE kx20_pictures)
# The handwriting panel's tests write traces of the model maker's held-apart writers.
target_link_libraries(test_displays PRIVATE kx20_hwsynth)
target_compile_definitions(test_displays PRIVATE KX20_HANZI_DATA="${KX20_HANZI_DATA}")
# The sound pop-up's tests record the controller's I2C writes with the microcontroller tests' helper.
target_sources(test_displays PRIVATE ${CMAKE_SOURCE_DIR}/tests/mcu/mcu_test.cpp)
target_include_directories(test_displays PRIVATE ${CMAKE_SOURCE_DIR}/tests/mcu)
