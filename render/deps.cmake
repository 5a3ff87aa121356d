# The stage drawing reads the stage model and the game's surfaces and sheets.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_stage brimax_shell brimax_shell_files brimax_stage_model brimax_platform)
