# Small media files generated with ffmpeg into the build tree, for the tests
# that probe and play real files. A test program that uses them calls
# kx20_use_media_fixtures(<target>) from its extra.cmake and finds them under
# KX20_MEDIA_FIXTURES_DIR.
find_program(KX20_FFMPEG ffmpeg REQUIRED)
set(KX20_MEDIA_FIXTURES_DIR ${CMAKE_BINARY_DIR}/media_fixtures)
set(KX20_MEDIA_FIXTURE_NAMES
  mpeg1.mpg mpeg1_2audio.mpg mpeg2.mpg dvd.vob ts.ts ts_3audio.ts ts_9audio.ts
  avi.avi mp4.mp4 mkv.mkv mp3.mp3 wav.wav effect.wav effect_44.wav hd1080.mpg vob_1m.vob vob_3m.vob bg.mpg)
list(TRANSFORM KX20_MEDIA_FIXTURE_NAMES PREPEND ${KX20_MEDIA_FIXTURES_DIR}/ OUTPUT_VARIABLE kx20_media_fixture_files)
add_custom_command(
  OUTPUT ${kx20_media_fixture_files}
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/make_media_fixtures.sh ${KX20_MEDIA_FIXTURES_DIR} ${KX20_FFMPEG}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_media_fixtures.sh ${CMAKE_SOURCE_DIR}/scripts/media_setup.sh
  COMMENT "Generating media fixtures with ffmpeg"
  VERBATIM)
add_custom_target(media_fixtures DEPENDS ${kx20_media_fixture_files})

function(kx20_use_media_fixtures target)
  add_dependencies(${target} media_fixtures)
  target_compile_definitions(${target} PRIVATE KX20_MEDIA_FIXTURES_DIR="${KX20_MEDIA_FIXTURES_DIR}")
endfunction()
