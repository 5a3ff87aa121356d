target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_platform)
