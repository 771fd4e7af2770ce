# The jukebox test starts the box program with mcu-sim (its helper comes from
# the microcontroller tests) on a catalogue with generated media.
target_sources(test_tv PRIVATE ${CMAKE_SOURCE_DIR}/tests/mcu/mcu_test.cpp)
target_include_directories(test_tv PRIVATE ${CMAKE_SOURCE_DIR}/tests/mcu)
add_dependencies(test_tv mcu-sim kx20 kx20-fixture kx20-font kx20-pictures)
# A two-minute song, so that a list filled from the remote does not drain meanwhile.
set(kx20_tv_fixtures_dir ${CMAKE_BINARY_DIR}/tv_fixtures)
add_custom_command(
  OUTPUT ${kx20_tv_fixtures_dir}/song120s.mpg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kx20_tv_fixtures_dir}
  COMMAND ${KX20_FFMPEG} -nostdin -hide_banner -loglevel error -y
          -f lavfi -i testsrc=size=64x48:rate=25:duration=120
          -f lavfi -i sine=frequency=440:sample_rate=44100:duration=120
          -c:v mpeg1video -b:v 20k -c:a mp2 -b:a 32k -ac 1 -f mpeg ${kx20_tv_fixtures_dir}/song120s.mpg
  COMMENT "Generating the TV tests' long song with ffmpeg"
  VERBATIM)
add_custom_target(tv_fixtures DEPENDS ${kx20_tv_fixtures_dir}/song120s.mpg)
add_dependencies(test_tv tv_fixtures)
target_compile_definitions(test_tv PRIVATE KX20_TV_FIXTURES_DIR="${kx20_tv_fixtures_dir}")
# The full fonts the rig links in, remade whenever the font maker changes (the
# rig itself only makes them when they are missing).
kx20_full_fonts(tv_fonts ${CMAKE_BINARY_DIR}/tests/tv_fonts)
add_dependencies(test_tv tv_fonts)
# The logo animation tests write LOGO.pcx with the picture maker.
target_link_libraries(test_tv PRIVATE kx20_pictures)
add_dependencies(test_tv kx20-pictures)
# The touch tests write the icon packs with the pack maker and read their layout.
target_link_libraries(test_tv PRIVATE kx20_packs)
add_dependencies(test_tv kx20-packs)
# A short clip for the idle clip that restarts every 1.5 s.
kx20_use_media_fixtures(test_tv)
# The download tests start the cloud server and the FTP server of the network tests.
target_sources(test_tv PRIVATE ${CMAKE_SOURCE_DIR}/tests/network/ftp_peer.cpp)
target_include_directories(test_tv PRIVATE ${CMAKE_SOURCE_DIR}/tests/network)
# The disc import tests write their disc images with the image maker.
target_link_libraries(test_tv PRIVATE kx20_disc_image)
# The classic pad's handwriting test traces characters of the model maker's held-apart writers.
target_link_libraries(test_tv PRIVATE kx20_hwsynth)
target_compile_definitions(test_tv PRIVATE KX20_HANZI_DATA="${KX20_HANZI_DATA}")
