target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_converter brimax_files brimax_model brimax_platform fltk)
