target_link_libraries(${BRIMAX_BENCH_TARGET} PRIVATE brimax_services brimax_platform)
