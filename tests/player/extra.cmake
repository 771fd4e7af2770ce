# The player tests play the shared media fixtures and two files of their own: a
# ten-second MPEG-1 song (long enough to stop before and after its half) and an
# 8-bit mono WAV.
kx20_use_media_fixtures(test_player)
set(kx20_player_fixtures_dir ${CMAKE_BINARY_DIR}/player_fixtures)
set(kx20_ff ${KX20_FFMPEG} -nostdin -hide_banner -loglevel error -y)
add_custom_command(
  OUTPUT ${kx20_player_fixtures_dir}/song10s.mpg ${kx20_player_fixtures_dir}/u8.wav
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kx20_player_fixtures_dir}
  COMMAND ${kx20_ff} -f lavfi -i testsrc=size=160x120:rate=25:duration=10
          -f lavfi -i sine=frequency=440:sample_rate=44100:duration=10
          -c:v mpeg1video -b:v 100k -c:a mp2 -b:a 64k -ac 2 -f mpeg ${kx20_player_fixtures_dir}/song10s.mpg
  COMMAND ${kx20_ff} -f lavfi -i sine=frequency=440:sample_rate=8000:duration=4
          -ac 1 -c:a pcm_u8 -f wav ${kx20_player_fixtures_dir}/u8.wav
  COMMENT "Generating the player's media fixtures with ffmpeg"
  VERBATIM)
add_custom_target(player_fixtures DEPENDS ${kx20_player_fixtures_dir}/song10s.mpg ${kx20_player_fixtures_dir}/u8.wav)
add_dependencies(test_player player_fixtures)
target_compile_definitions(test_player PRIVATE KX20_PLAYER_FIXTURES_DIR="${kx20_player_fixtures_dir}")
