target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_editor brimax_files brimax_model brimax_media brimax_platform fltk)
