target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_clear brimax_shell brimax_shell_files brimax_stage
  brimax_media brimax_platform)
