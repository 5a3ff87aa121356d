target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_clear brimax_render brimax_rules
  brimax_services brimax_files brimax_media brimax_platform)
target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_stagebuild_source)
