target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_content_art brimax_scramble_lib
  brimax_files brimax_platform)
