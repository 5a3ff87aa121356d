# The stage drawing reads the stage model and the game's surfaces and sheets.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_rules brimax_services brimax_files brimax_model brimax_platform)
