# The stage drawing reads the stage model, its rules' state and the game's
# surfaces and sheets.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_rules brimax_services brimax_files brimax_model brimax_platform)
