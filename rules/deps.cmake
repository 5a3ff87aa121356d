# The play rules work on the stage model and call the game's services
# (input, sounds, the frame clock, the screen table).
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_services brimax_files brimax_model brimax_platform)
