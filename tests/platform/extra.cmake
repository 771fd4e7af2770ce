# The drive tests make their disc images with the image maker of tools/kx20-disc.
target_link_libraries(test_platform PRIVATE kx20_disc_image)
