target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_stagebuild_source brimax_files brimax_model brimax_platform)
add_dependencies(${BRIMAX_TEST_TARGET} stagebuild)
