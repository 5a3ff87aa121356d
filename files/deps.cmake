# The game's files, shared by the game, the editor and the converter: they
# read and write the stage model's data.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_model brimax_platform)
