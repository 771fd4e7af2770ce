# The tool's library for the conversion rules, the files it builds for the
# checks of the real dictionary, and the font maker for the drawing checks.
target_link_libraries(test_messages PRIVATE kx20_pinyin kx20_font)
add_dependencies(test_messages kx20_pinyin_data)
# The GBK literal converter of clang builds, run on a small source.
add_dependencies(test_messages kx20-gbk)
