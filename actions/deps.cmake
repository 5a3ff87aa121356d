# The player's moves work on the stage model and its rules and call the
# game's services (sounds, the frame clock, the screen table).
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_rules brimax_services brimax_model brimax_platform)
