# The tool's library for the conversion rules, and the files it builds for the
# checks of the real dictionary.
target_link_libraries(test_messages PRIVATE kx20_pinyin)
add_dependencies(test_messages kx20_pinyin_data)
