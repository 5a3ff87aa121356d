# Runs the game itself, with its data, on an X server of its own.
add_dependencies(${BRIMAX_TEST_TARGET} brimax gamedata)
