# Runs the game itself, with its data, on an X server of its own.
add_dependencies(${BRIMAX_TEST_TARGET} brimax gamedata)
# The longest test program (mostly waiting on its X servers): it starts first.
set(BRIMAX_COST 200)
