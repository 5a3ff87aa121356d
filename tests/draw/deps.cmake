target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_services brimax_platform)
