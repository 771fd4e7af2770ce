# The disc tests run on the TV rig (fonts, surfaces, messages) with disc images
# from the image maker of tools/kx20-disc.
target_sources(test_disc PRIVATE ${CMAKE_SOURCE_DIR}/tests/tv/tv_rig.cpp)
target_include_directories(test_disc PRIVATE ${CMAKE_SOURCE_DIR}/tests/tv)
target_link_libraries(test_disc PRIVATE kx20_disc_image)
add_dependencies(test_disc kx20-font)
