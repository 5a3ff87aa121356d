target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_program brimax_services brimax_files brimax_rules
  brimax_media brimax_platform)
