target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_stagebuild_source brimax_shell_files brimax_stage brimax_platform)
add_dependencies(${BRIMAX_TEST_TARGET} stagebuild)
