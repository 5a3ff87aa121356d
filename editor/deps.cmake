target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_files brimax_model brimax_media brimax_platform fltk)
