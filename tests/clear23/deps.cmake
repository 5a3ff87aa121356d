target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_clear brimax_render brimax_stage
  brimax_shell brimax_shell_files brimax_media brimax_platform)
target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_stagebuild_source)
