target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_editor brimax_files brimax_model brimax_media brimax_platform fltk)
# A decoder library that lacks an entry point and crashes as it is loaded
# anywhere but in its trial process (made with the music tests).
add_dependencies(${BRIMAX_TEST_TARGET} test_entry_missing_zudovizi)
target_compile_definitions(${BRIMAX_TEST_TARGET} PRIVATE
  BRIMAX_ENTRY_MISSING_ZUDOVIZI_PATH="$<TARGET_FILE:test_entry_missing_zudovizi>")
