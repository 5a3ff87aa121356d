target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_shell_files brimax_stage_model brimax_platform fltk)
