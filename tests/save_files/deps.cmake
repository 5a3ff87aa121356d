target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_files brimax_scramble_lib)
target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_services)
