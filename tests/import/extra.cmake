# The pinyin tests lay out the dictionary with the message tests' helper.
target_include_directories(test_import PRIVATE ${CMAKE_SOURCE_DIR}/tests/messages)
